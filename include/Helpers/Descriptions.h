#pragma once

// Texts that name code sites, forms and references in the log, so that one
// log can be searched by address, form ID, editor ID or name.

#include <cstdint>
#include <string>

namespace RE {
struct TESForm;
struct TESObjectREFR;
struct TESQuest;
struct BGSBaseAlias;
} // namespace RE

// An address as plain upper-case hexadecimal, or relative to the game module
// as "Starfield.exe + 0x" and the offset; empty for 0.
std::string GetAddressAsHex(std::uint64_t address, bool relative);
// The module-relative text of a pointer; empty for null.
std::string GetCommandAddressAsHex(const void* pointer);

// The name of a form type from the game's table; empty when it has none. The
// type is not checked against the table's size: callers pass type bytes.
std::string GetFormTypeName(int formType);
// The full name the game's own function gives the form.
std::string GetTESFullNameNative(RE::TESForm* theForm);
// The form's full-name component's name, else the game's own function's.
std::string GetTESFullName(RE::TESForm* theForm);
std::string GetFormEditorID(RE::TESForm* theForm);
// Eight upper-case hexadecimal digits; empty for form ID 0.
std::string FormIDToHexString(std::uint32_t formID);
// The same for a form's form ID; empty only for a null form.
std::string GetFormIDHexString(RE::TESForm* theForm);
// The reference's display-name override; empty when it has none.
std::string GetOverrideName(RE::TESObjectREFR* theRef);
// The override when it holds a text, else the base form's full name.
std::string GetReferenceName(RE::TESObjectREFR* theRef);

// "[address | form ID" with the asked parts, then "]";
// "!!! ERROR: nullptr form !!!" for none.
std::string GetFormDescription(RE::TESForm* theForm, bool withType = false, bool withModIndex = false,
                               bool withName = false, bool withEditorID = false);
// The same, appended to text.
void AppendFormDescription(std::string& text, RE::TESForm* theForm, bool withType, bool withModIndex, bool withName,
                           bool withEditorID);
std::string GetReferenceDescription(RE::TESObjectREFR* theRef, bool withType = false, bool withModIndex = false,
                                    bool withName = false, bool withEditorID = false);

// One named item of a reference: a quest alias that holds it.
struct ReferenceNamedItem {
    ReferenceNamedItem(std::string theName, RE::BGSBaseAlias* theAlias, RE::TESQuest* theQuest);

    std::string name; // "{unnamed}" when the alias has none
    RE::BGSBaseAlias* alias = nullptr;
    RE::TESQuest* quest = nullptr;
};
