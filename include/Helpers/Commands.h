#pragma once

// The game's command tables, the compiled parameters of a command, the small
// changes of game data the console commands make, and console output.

#include "Helpers/Descriptions.h"
#include "RE/Script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RE {
struct TESForm;
struct TESObjectREFR;
struct TESQuest;
struct BGSBaseAlias;
struct BaseExtraList;
} // namespace RE

// The first entry of the game's console-command table, or null.
RE::Script::SCRIPT_FUNCTION* GetFirstConsoleCommand();
// The first entry of the game's script-command table, or null.
RE::Script::SCRIPT_FUNCTION* GetFirstScriptCommand();

// The argument texts of a compiled parameter block.
std::vector<std::string> ParseConsoleCommandArguments(const char* compiledParams);
// The white-space separated words of every argument text, in order: a text
// the console passed as one (a quoted one) gives each of its words.
std::vector<std::string> GetConsoleCommandArgumentWords(const char* compiledParams);

// The form a hexadecimal form ID names, when its type is one of the list (an
// empty list takes every type); null otherwise.
RE::TESForm* GetFormFromFormIDString(std::string formIDText, std::vector<std::uint32_t> formTypes);

// Clears flag 0x400 of the form's flags; false for null.
bool ClearFormFlagBit10(RE::TESForm* form);

// Releases the game lock the holder holds, once: the holder is emptied, so a
// second call on the same holder (an exception path) does nothing.
void DestroyHeldGameObject(void** holder);

// Clears the presence bit of extra-data type 132, creating the entry list's
// presence record when it has none.
void ClearPromoterPresenceBit(RE::BaseExtraList* entries);

// The script engine's handle of the object for the script type; 0 when the
// game's script machine is not there.
std::uint64_t GetPapyrusHandle(const void* object, std::uint32_t typeID);

// The quest aliases that hold the reference.
std::vector<ReferenceNamedItem> GetReferenceNamedItems(RE::TESObjectREFR* reference);

// Prints the text as it stands to the console (the game's, for null).
void PrintToConsole(std::string text, RE::ConsoleLog* console = nullptr);
