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

#include <cstring>
#include <exception>
#include <fstream>
#include <map>

namespace DumpPluginFormData {

namespace {

const std::string kConsolePrefix = "Korrelind: Dump Plugin Form Data --> ";

// "name | type" of one of a form's files; {none} and -1 stand for no file.
std::string FileText(RE::TESPackedFile* file) {
    if (file == nullptr) {
        return "{none} | -1";
    }
    const std::size_t length = ::strnlen(file->fileName, sizeof(file->fileName));
    const std::string name = length == 0 ? "{none}" : std::string(file->fileName, length);
    return name + " | " + GetPluginTypeName(file);
}

// " [Source: name | type] [Override: name | type]" of the form.
std::string FilesText(RE::TESForm* form) {
    return " [Source: " + FileText(GetTESFileByModIndex(&form->modIndex, true)) +
           "] [Override: " + FileText(GetTESFileByModIndex(&form->modIndex, false)) + "]";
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
        std::map<std::string, std::uint64_t> typeCounts;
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
            const std::string description = GetFormDescription(form, true, true, true, true);
            text += "(" + std::to_string(entry) + ") --> TESForm " + description + FilesText(form);
            const std::string type = GetFormTypeName(form->formType);
            if (type.empty()) {
                LOG_ERROR(" ---> sFormType is empty of TESForm {}", description);
            } else {
                ++typeCounts[type];
            }
            if (form->formType == RE::kREFR || form->formType == RE::kACHR) {
                RE::TESForm* base = reinterpret_cast<RE::TESObjectREFR*>(form)->baseObject;
                if (base == nullptr) {
                    LOG_ERROR(" ---> BaseObject is empty of TESForm (reference) {}", description);
                } else {
                    text += " | BaseObject --> " + GetFormDescription(base, true, true, true, true) + FilesText(base);
                }
            }
            text += "\n";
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
