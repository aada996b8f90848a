// Nothing in the game tells which plugin a form comes from and which last changed it.
// The report lists every form with both, and the number of forms per type.

#include "fixes/savegame/DumpPluginFormData.h"

#include "Helpers/Commands.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/PluginFiles.h"
#include "Helpers/Text.h"
#include "WinServices.h"
#include "fixes/savegame/LoadOrderData.h"

#include "RE/FormMap.h"
#include "RE/TESFile.h"
#include "RE/TESObjectREFR.h"

#include <array>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>

namespace DumpPluginFormData {

namespace {

const std::string kConsolePrefix = "Korrelind: Dump Plugin Form Data --> ";

// The game holds a million forms and more: the lines go to the file in parts
// of this size rather than as one text of hundreds of megabytes.
constexpr std::size_t kWriteAtBytes = 1 << 20;

// "name | type" of one of a form's files; {none} and -1 stand for no file.
void AppendFileText(std::string& text, RE::TESPackedFile* file) {
    if (file == nullptr) {
        text += "{none} | -1";
        return;
    }
    const std::size_t length = ::strnlen(file->fileName, sizeof(file->fileName));
    if (length == 0) {
        text += "{none}";
    } else {
        text.append(file->fileName, length);
    }
    text += " | ";
    text += GetPluginTypeName(file);
}

// " [Source: name | type] [Override: name | type]" of the form.
void AppendFilesText(std::string& text, RE::TESForm* form) {
    text += " [Source: ";
    AppendFileText(text, GetTESFileByModIndex(&form->modIndex, true));
    text += "] [Override: ";
    AppendFileText(text, GetTESFileByModIndex(&form->modIndex, false));
    text += "]";
}

} // namespace

void DumpPluginFormData() {
    LOG_INFO("called");
    PrintToConsole(kConsolePrefix + "Processing...");
    const std::string path = ".\\Data\\SFSE\\DumpPluginFormData_" + GetTimeStampString() + ".txt";
    std::ofstream out(WinServices::NativePath(path), std::ios::out | std::ios::app);
    const auto start = WinServices::SteadyNow();
    if (!out.is_open()) {
        PrintToConsole(kConsolePrefix + "ERROR: std::ofstream error.");
        LOG_ERROR("std::ofstream error, exiting");
        return;
    }
    std::string text;
    text.reserve(kWriteAtBytes + 4096);
    try {
        const FormMapLock lock;
        const RE::FormMap* map = lock.map();
        if (map == nullptr) {
            LOG_ERROR("FormMap is inaccessible");
            return;
        }
        if (map->slotCount == map->freeSlots) {
            LOG_ERROR("FormMap is empty");
            return;
        }
        // Counted by type code in the walk; named and sorted by name after it.
        std::array<std::uint64_t, 256> countsByType{};
        std::array<std::int8_t, 256> typeNamed{}; // 0 not asked yet, 1 named, -1 nameless
        std::uint64_t number = 0;
        for (std::uint32_t i = 0; i < map->slotCount; ++i) {
            const RE::FormMapSlot& slot = map->slots[i];
            if (static_cast<std::uint32_t>(slot.link) == RE::kFreeFormMapSlot) {
                continue;
            }
            const std::uint64_t entry = number++;
            RE::TESForm* form = slot.form;
            if (form == nullptr) {
                LOG_ERROR("TESForm (ID: {} is nullptr, skipping", FormIDToHexString(slot.formID));
                continue;
            }
            text += "(";
            text += std::to_string(entry);
            text += ") --> TESForm ";
            const std::size_t descriptionAt = text.size();
            AppendFormDescription(text, form, true, true, true, true);
            const std::size_t descriptionEnd = text.size();
            const auto description = [&] {
                return std::string_view(text).substr(descriptionAt, descriptionEnd - descriptionAt);
            };
            AppendFilesText(text, form);
            // A type's name comes from the game's table, the same for every form of the type.
            auto& named = typeNamed[form->formType];
            if (named == 0) {
                named = GetFormTypeName(form->formType).empty() ? -1 : 1;
            }
            if (named < 0) {
                LOG_ERROR(" ---> sFormType is empty of TESForm {}", description());
            } else {
                ++countsByType[form->formType];
            }
            if (form->formType == RE::kREFR || form->formType == RE::kACHR) {
                RE::TESForm* base = reinterpret_cast<RE::TESObjectREFR*>(form)->baseObject;
                if (base == nullptr) {
                    LOG_ERROR(" ---> BaseObject is empty of TESForm (reference) {}", description());
                } else {
                    text += " | BaseObject --> ";
                    AppendFormDescription(text, base, true, true, true, true);
                    AppendFilesText(text, base);
                }
            }
            text += "\n";
            if (text.size() >= kWriteAtBytes) {
                // A failed write is seen when the file is closed.
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
            }
        }
        std::map<std::string, std::uint64_t> typeCounts;
        for (std::size_t code = 0; code < countsByType.size(); ++code) {
            if (countsByType[code] == 0) {
                continue;
            }
            typeCounts[GetFormTypeName(static_cast<std::uint8_t>(code))] += countsByType[code];
        }
        text += "FormCount...\n";
        for (const auto& [type, count] : typeCounts) {
            text += "[" + type + "] --> " + std::to_string(count) + "\n";
        }
    } catch (const std::exception& e) {
        LOG_ERROR("exception while walking the form map: {}", e.what());
        PrintToConsole(kConsolePrefix + "ERROR: " + e.what());
        return;
    }
    const auto elapsed = WinServices::SteadyNow() - start;
    const std::string summary =
        "Process completed in " +
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1'000'000) +
        " milliseconds: " + GetElapsedTimeText(elapsed);
    text += summary + "\n";
    if (!WriteAndCloseReport(out, text)) {
        PrintToConsole(kConsolePrefix + "ERROR: std::ofstream error.");
        LOG_ERROR("std::ofstream error, exiting");
        return;
    }
    PrintToConsole(kConsolePrefix + summary + "; Form Data has been exported to file : " + path);
    LOG_INFO("{}", summary);
}

} // namespace DumpPluginFormData
