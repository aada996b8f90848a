/*
 * Pins the exact texts the description helpers give for addresses, form IDs, names, types and
 * whole forms, along with the error lines some of them log. Expected names follow an order of
 * sources: a reference shows its override before the name of its base object, and a form's name
 * comes from its component before the game's own function is used. The log is read in slices, with
 * SkipLines called ahead of the calls whose lines NewLines then returns. The reference tests also
 * watch the extra data list's lock through the recorded game calls.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/Descriptions.h"
#include "Main/Main.h"

#include "RE/ExtraData.h"

namespace {

using ktest::HelperFixture;
namespace world = game::world;

class Descriptions : public HelperFixture {};

TEST_F(Descriptions, AddressTextsInBothForms) {
    const auto base = static_cast<std::uint64_t>(GameModuleHandle);
    // The expected offsets are counted from this base, so the test stops here if the module handle
    // and the game image disagree.
    ASSERT_EQ(base, game::Image().base);
    struct Case {
        std::uint64_t address;
        bool relative;
        std::string text;
        std::string line; // the error line expected, if any
    };
    // A relative text needs an offset above 0. The base itself gives 0 and base - 0x10 gives -16,
    // so both fall back to the absolute address and log the offset. Address 0 is answered before
    // any offset is worked out, which is why it logs nothing.
    const std::vector<Case> cases = {
        {0, false, "", ""},
        {0, true, "", ""},
        {base + 0x1A2B, true, "Starfield.exe + 0x1A2B", ""},
        {base + 0xabcdef, false, fmt::format("{:X}", base + 0xabcdef), ""},
        {base, true, fmt::format("{:X}", base), "[error] [GetAddressAsHex] calculated offset <= 0 --> [0]"},
        {base - 0x10, true, fmt::format("{:X}", base - 0x10),
         "[error] [GetAddressAsHex] calculated offset <= 0 --> [-16]"},
    };
    for (const auto& c : cases) {
        SkipLines();
        EXPECT_EQ(GetAddressAsHex(c.address, c.relative), c.text) << std::hex << c.address;
        const auto lines = NewLines();
        if (c.line.empty()) {
            // The streamed message is evaluated only when the expectation fails, so front() is
            // never called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        }
    }
    EXPECT_EQ(GetCommandAddressAsHex(nullptr), "");
    EXPECT_EQ(GetCommandAddressAsHex(reinterpret_cast<void*>(base + 0x40)), "Starfield.exe + 0x40");
}

TEST_F(Descriptions, FormIdTexts) {
    EXPECT_EQ(FormIDToHexString(0), "");
    EXPECT_EQ(FormIDToHexString(0x1A2B3), "0001A2B3");
    EXPECT_EQ(FormIDToHexString(0xFF00abcd), "FF00ABCD");
    // A form whose ID is 0 still gets eight digits from GetFormIDHexString; only a null form has
    // no ID to print.
    auto* zero = world::CreateForm(0, RE::kARMO);
    auto* form = world::CreateForm(0x1A2B3, RE::kARMO);
    EXPECT_EQ(GetFormIDHexString(zero), "00000000");
    EXPECT_EQ(GetFormIDHexString(form), "0001A2B3");
    EXPECT_EQ(GetFormIDHexString(nullptr), "");
}

TEST_F(Descriptions, NamesFromComponentElseFromTheGamesFunction) {
    struct Case {
        const char* what;
        bool component;
        std::optional<std::string> componentName;
        std::optional<std::string> nativeName;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"component name", true, "Laser Rifle", "native", "Laser Rifle"},
        {"component answers null", true, std::nullopt, "Native Name", "Native Name"},
        {"component answers empty", true, "", "Native Name", "Native Name"},
        {"no component", false, std::nullopt, "Native Name", "Native Name"},
        {"no name anywhere", false, std::nullopt, std::nullopt, ""},
    };
    std::uint32_t formID = 0x800;
    for (const auto& c : cases) {
        auto* form = world::CreateForm(++formID, RE::kARMO);
        if (c.component) {
            world::SetFullName(form, c.componentName);
        }
        // The native name is set in the first case too, so that case shows the component's name
        // winning over it.
        world::SetNativeFullName(form, c.nativeName);
        EXPECT_EQ(GetTESFullName(form), c.expected) << c.what;
    }
    SkipLines();
    EXPECT_EQ(GetTESFullName(nullptr), "");
    EXPECT_EQ(GetTESFullNameNative(nullptr), "");
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. The same is done wherever such a list is compared.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"[error] [GetTESFullName] theForm is nullptr",
                                                    "[error] [GetTESFullNameNative] theForm is nullptr"}));
}

TEST_F(Descriptions, TypeNamesAndEditorIds) {
    EXPECT_EQ(GetFormTypeName(RE::kARMO), "ARMO");
    EXPECT_EQ(GetFormTypeName(RE::kACHR), "ACHR");
    EXPECT_EQ(GetFormTypeName(0x77), "");
    auto* form = world::CreateForm(0x900, RE::kARMO);
    EXPECT_EQ(GetFormEditorID(form), "");
    world::SetEditorID(form, std::string());
    EXPECT_EQ(GetFormEditorID(form), "");
    world::SetEditorID(form, std::string("Spacesuit_Helmet"));
    EXPECT_EQ(GetFormEditorID(form), "Spacesuit_Helmet");
    EXPECT_EQ(GetFormEditorID(nullptr), "");
}

TEST_F(Descriptions, FormDescriptionPartsAndPlaceholders) {
    auto* named = world::CreateForm(0x1A2B3, RE::kARMO);
    // The mod index is printed twice, in decimal and in hex: 254 becomes 254|0xFE.
    named->modIndex = 254;
    world::SetFullName(named, std::string("Helmet"));
    world::SetEditorID(named, std::string("Spacesuit_Helmet"));
    // Type 0x77 has no type name, and the form gets neither a name nor an editor ID, so each of
    // those parts must show its placeholder.
    auto* bare = world::CreateForm(0x2B, 0x77);
    auto* zero = world::CreateForm(0, RE::kARMO);
    // Object addresses differ from run to run, so the expected texts are put together from them
    // here.
    const std::string a = Hex(named), b = Hex(bare), z = Hex(zero);

    // The four switches stand for type, mod index, name and editor ID, in that order. Address and
    // form ID are printed without a switch.
    EXPECT_EQ(GetFormDescription(named, true, true, true, true),
              "[" + a + " | 0001A2B3 | ARMO | 254|0xFE | Helmet | Spacesuit_Helmet]");
    EXPECT_EQ(GetFormDescription(named), "[" + a + " | 0001A2B3]");
    EXPECT_EQ(GetFormDescription(named, false, false, true, false), "[" + a + " | 0001A2B3 | Helmet]");
    EXPECT_EQ(GetFormDescription(bare, true, true, true, true),
              "[" + b + " | 0000002B | {unknown_type} | 0|0x0 | {unnamed} | {no_edid}]");
    // An ID of 0 leaves its place blank here, without a placeholder, although GetFormIDHexString
    // gives eight zeros for the same form.
    EXPECT_EQ(GetFormDescription(zero), "[" + z + " | ]");
    EXPECT_EQ(GetFormDescription(nullptr, true, true, true, true), "!!! ERROR: nullptr form !!!");
    EXPECT_EQ(GetReferenceDescription(nullptr), "!!! ERROR: nullptr form !!!");
}

// A reference's name is its display-name override, read under the list's lock,
// unless the override holds no text.
TEST_F(Descriptions, ReferenceNamesAndTheirOverride) {
    auto* base = world::CreateForm<RE::TESBoundObject>(0x300, 0x24);
    world::SetFullName(base, std::string("Crate"));
    struct Case {
        const char* what;
        // A kind of -1 means that the reference gets no extra data list at all, while 0 gives it a
        // list without an override.
        int kind; // 0 none, 1 text, 2 empty text, 3 no pool entry, 4 shallow entry
        std::string overrideName;
        std::string referenceName;
    };
    const std::vector<Case> cases = {
        {"no extra data", -1, "", "Crate"},
        {"no override", 0, "", "Crate"},
        {"override", 1, "My Crate", "My Crate"},
        {"empty override", 2, "", "Crate"},
        {"override without a pool entry", 3, "", "Crate"},
        {"override through an indirection", 4, "Other Crate", "Other Crate"},
    };
    std::uint32_t formID = 0x310;
    for (const auto& c : cases) {
        auto* ref = world::CreateReference(++formID, base);
        if (c.kind >= 0) {
            world::EnsureExtraDataList(ref);
        }
        if (c.kind == 1) {
            world::AddDisplayNameOverride(ref, c.overrideName);
        } else if (c.kind == 2) {
            world::AddDisplayNameOverride(ref, std::string());
        } else if (c.kind == 3) {
            world::AddDisplayNameOverride(ref, std::nullopt);
        } else if (c.kind == 4) {
            // The entry is made without a name, then its pointer is overwritten in place with the
            // shallow pool entry. The cast stores the raw pointer without going through the string
            // type's own assignment.
            auto* entry = world::AddDisplayNameOverride(ref, std::nullopt);
            *reinterpret_cast<RE::BSStringPoolEntry**>(&entry->displayName) = world::InternShallow("Other Crate");
        }
        // The counter starts again for each case, so the lookups below come from the next two
        // calls alone.
        game::ResetCalls(RE::kExtraDataLookupId);
        EXPECT_EQ(GetOverrideName(ref), c.overrideName) << c.what;
        EXPECT_EQ(GetReferenceName(ref), c.referenceName) << c.what;
        if (c.kind >= 0) {
            const auto lookups = game::History(RE::kExtraDataLookupId);
            // One lookup for GetOverrideName and one for GetReferenceName, which reads the
            // override too before it settles on a name.
            ASSERT_EQ(lookups.size(), 2u) << c.what;
            for (const auto& call : lookups) {
                EXPECT_EQ(call.args[1], 150u);
                EXPECT_EQ(call.args[2], 1u) << "looked up without the list's lock";
            }
            // The lock must be free again after both calls, also when the override was missing or
            // empty.
            EXPECT_FALSE(world::IsLockHeld(&ref->extraDataList->lock)) << c.what;
        } else {
            // Without a list there is nothing to search, so neither call may reach the game's
            // lookup.
            EXPECT_EQ(game::Calls(RE::kExtraDataLookupId), 0) << c.what;
        }
    }
    EXPECT_EQ(world::UnbalancedReleases(), 0);
    SkipLines();
    EXPECT_EQ(GetOverrideName(nullptr), "");
    EXPECT_EQ(GetReferenceName(nullptr), "");
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"[error] [GetOverrideName] theRef is nullptr",
                                                    "[error] [GetReferenceName] theRef is nullptr"}));
}

TEST_F(Descriptions, ReferenceDescriptionGivesTheTypeAsANumber) {
    auto* base = world::CreateForm<RE::TESBoundObject>(0x400, 0x24);
    // Only the native name is set on the base, and the reference has no override yet, so the text
    // has to come through both fallbacks.
    world::SetNativeFullName(base, std::string("Base Native"));
    auto* ref = world::CreateReference(0xABC, base);
    ref->modIndex = 1;
    world::SetEditorID(ref, std::string("CrateRef"));
    const std::string a = Hex(ref);
    // The type is the reference's own, in decimal: 74 here, and 75 for the actor below.
    // GetFormDescription prints a type name such as ARMO in that place.
    EXPECT_EQ(GetReferenceDescription(ref, true, true, true, true),
              "[" + a + " | 00000ABC | 74 | 1|0x1 | Base Native | CrateRef]");
    world::AddDisplayNameOverride(ref, std::string("Shown"));
    EXPECT_EQ(GetReferenceDescription(ref, false, false, true, false), "[" + a + " | 00000ABC | Shown]");

    // With no name on the base and no override, the name falls to its placeholder. The mod index
    // is switched off and leaves no gap in the text.
    auto* nameless = world::CreateReference(0xABD, world::CreateForm<RE::TESBoundObject>(0x401, 0x24));
    EXPECT_EQ(GetReferenceDescription(nameless, true, false, true, true),
              "[" + Hex(nameless) + " | 00000ABD | 74 | {unnamed} | {no_edid}]");
    auto* actor = world::CreateActor(0xABE, world::CreateNPC(0x402));
    EXPECT_EQ(GetReferenceDescription(actor, true), "[" + Hex(actor) + " | 00000ABE | 75]");
}

} // namespace
