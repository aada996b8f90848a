// The work that waits for the game's data: the game objects, the event sinks,
// the command entries and the options that change game values.

#include "Main/PostDataLoad.h"

#include "Helpers/Logging.h"
#include "Main/CommandTakeover.h"
#include "Main/Main.h"
#include "RE/BSTEvent.h"
#include "RE/Setting.h"
#include "RE/TESForm.h"
#include "RE/UI.h"
#include "Classes/GameContacts.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventSinks.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "fixes/savegame/DeepScan.h"
#include "fixes/savegame/DumpPluginFormData.h"
#include "fixes/savegame/LoadOrderData.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"
#include "fixes/world/SilentMenusFeature.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t kWeatherRainDFOBFormID = 0x0005B85F;
// Counted in bytes from the start of the form, which is why the form is cast to a byte pointer
// before this is added.
constexpr std::size_t kWetnessOffset = 0x48;
// Identifies a function that returns the event source, not the source itself, so the address has
// to be called.
constexpr std::uint64_t kFollowerWarpSourceId = 107186;

// A source the game does not hand out gets no sink.
template <class Event, class Sink> bool Register(RE::BSTEventSource<Event>* source, Sink& sink) {
    if (source == nullptr) {
        return false;
    }
    // The source is handed the sink's address, so a sink must live as long as events can arrive.
    // The sinks passed in this code are the static instance objects of their classes.
    source->RegisterSink(&sink);
    return true;
}

// Owner: the event structure whose getter hands out the source.
template <class Owner, class Sink> bool RegisterOn(Sink& sink) {
    return Register(Owner::GetEventSource(), sink);
}

// The gate for rows that no option controls; it lets the loop treat every row alike.
bool AlwaysOn() {
    return true;
}
// One sink serves both menus, so either option alone is enough to need it.
bool ModIndexFeedbackInMenus() {
    return bModIndexFeedbackMainMenu || bModIndexFeedbackPauseMenu;
}

// Menu events come from the UI object rather than from a static getter, so RegisterOn doesn't fit.
// UISingleton is dereferenced unchecked: the full LoadGameVariables pass must have succeeded
// before this runs.
bool RegisterMenuSink() {
    return Register(UISingleton->GetMenuOpenCloseSource(), Events::Korrelind_MenuOpenCloseEventClass::instance);
}

// One row of the table below. Both members are plain function pointers, so a lambda used in a row
// must not capture anything.
struct SinkRegistration {
    // Asked when the loop reaches the row, not when the table is built, so it sees the options as
    // they stand at that moment.
    bool (*gate)();
    // True when the source existed and the sink was handed to it.
    bool (*registration)();
    const char* line; // null: none
};

// Rows are worked through from top to bottom. To add an event, add a row with its gate, its
// registration and the line to log; sinks whose source needs a special address or a differently
// worded log are registered in HandleOnPostDataLoad itself.
const SinkRegistration kSinkRegistrations[] = {
    {&AlwaysOn, [] { return RegisterOn<Events::TESLoadGameEvent>(Events::Korrelind_TESLoadGameEventClass::instance); },
     "registered for TESLoadGameEvent"},
    {&AlwaysOn, &RegisterMenuSink, "registered for MenuOpenCloseEvent"},
    {&AlwaysOn,
     [] {
         return RegisterOn<Events::PlayerSetWeaponStateEvent>(
             Events::Korrelind_PlayerSetWeaponStateEventClass::instance);
     },
     "registered for PlayerSetWeaponStateEvent"},
    {&AlwaysOn, [] { return RegisterOn<Events::TESEquipEvent>(Events::Korrelind_TESEquipEventClass::instance); },
     "registered for TESEquipEvent"},
    {&AlwaysOn,
     [] { return RegisterOn<Events::BGSLocationLoadedEvent>(Events::Korrelind_BGSLocationLoadedEventClass::instance); },
     "registered for BGSLocationLoadedEvent"},
    {&AlwaysOn, [] { return RegisterOn<Events::TESActivateEvent>(Events::Korrelind_TESActivateEventClass::instance); },
     "registered for TESActivateEvent"},
    {&AlwaysOn, [] { return RegisterOn<Events::HomeShipSetEvent>(Events::Korrelind_HomeShipSetEventClass::instance); },
     "registered for HomeShipSetEvent"},
    {&AlwaysOn,
     [] {
         return RegisterOn<Events::PlayerModifiedShipEvent>(Events::Korrelind_PlayerModifiedShipEventClass::instance);
     },
     "registered for PlayerModifiedShipEvent"},
    {&AlwaysOn,
     [] {
         return RegisterOn<Events::ShipEditor_OnExitConfirmSaveAndExit>(
             Events::Korrelind_ShipEditor_OnExitConfirmSaveAndExitClass::instance);
     },
     "registered for ShipEditor_OnExitConfirmSaveAndExit"},
    {&AlwaysOn,
     [] {
         return RegisterOn<Events::TESCellFullyLoadedEvent>(Events::Korrelind_TESCellFullyLoadedEventClass::instance);
     },
     "registered for TESCellFullyLoadedEvent"},
    {&ModIndexFeedbackInMenus,
     [] { return RegisterOn<Events::SaveLoadEvent>(Events::Korrelind_SaveLoadEventClass::instance); },
     "registered for TESCellFullyLoadedEvent (for Mod Index Feedback feature)"},
    {&AlwaysOn,
     [] {
         return RegisterOn<Events::RuntimeComponentDBFactory::ReferenceSet3d>(
             Events::Korrelind_ReferenceSet3dClass::instance);
     },
     "registered for ReferenceSet3d"},
    {&AlwaysOn,
     [] { return RegisterOn<Events::ActorHeadAttachedEvent>(Events::Korrelind_ActorHeadAttachedEventClass::instance); },
     "registered for ActorHeadAttachedEvent"},
    {&AlwaysOn,
     [] {
         return RegisterOn<Events::Spaceship::GravJumpEvent>(Events::Korrelind_Spaceship_GravJumpEventClass::instance);
     },
     "registered for GravJumpEvent"},
    {&AlwaysOn,
     [] { return RegisterOn<Events::FirstThirdPersonSwitch>(Events::Korrelind_FirstThirdPersonSwitchClass::instance); },
     nullptr},
};

} // namespace

// The order matters: the variables are loaded first because later steps dereference UISingleton
// and the setting pointers without testing them. The options are then applied one after another,
// each behind its own flag.
void HandleOnPostDataLoad(SFSE::MessagingInterface::Message* message) {
    if (message == nullptr || message->type != SFSE::MessagingInterface::kPostDataLoad) {
        return;
    }
    LOG_INFO("kPostDataLoad");
    bGameDataLoaded = true;

    // False asks for the full pass with objects, values and forms. The result can be ignored,
    // since a missing item ends the process inside the call.
    LoadGameVariablesOrShutDown(LOG_CALLER, false);

    if (bDumpPluginFormDataOnGameDataLoad) {
        DumpPluginFormData::DumpPluginFormData();
    }
    if (bDeepScanLoadOrderOnGameDataLoad) {
        DeepScan::DeepScanLoadOrder();
    }

    for (const auto& sink : kSinkRegistrations) {
        // Evaluated left to right: a closed gate means the registration is never tried, and a
        // missing source means no line is logged. A row with a null line, such as
        // FirstThirdPersonSwitch, still registers but does so silently.
        if (sink.gate() && sink.registration() && sink.line != nullptr) {
            LOG_INFO("{}", sink.line);
        }
    }

    // The box is modal, so the steps below wait until the player closes it; with false the game
    // then carries on.
    if (bModIndexFeedbackOnGameDataLoad) {
        ShowPluginMessageBox("Mod Index Feedback | Highest Mod Index [" + std::to_string(GetHighestModIndex()) + "]",
                             false);
    }

    if (bFixPhotoModeFacialExpression) {
        // The two photo mode sinks are independent: if one source is missing, the other is still
        // registered.
        if (RegisterOn<Events::PhotoMode_RefineSetting>(Events::Korrelind_PhotoMode_RefineSettingClass::instance)) {
            LOG_INFO("registered for PhotoMode_RefineSetting");
        }
        if (RegisterOn<Events::PhotoMode_StepperChanged>(Events::Korrelind_PhotoMode_StepperChangedClass::instance)) {
            LOG_INFO("registered for PhotoMode_StepperChanged");
        }
    } else {
        LOG_WARN("skipped registering for PhotoMode_RefineSetting");
        LOG_WARN("skipped registering for PhotoMode_StepperChanged");
    }

    TakeOverCommandEntries();

    if (bDisableWetness) {
        auto* weather = reinterpret_cast<std::uint8_t*>(RE::LookupFormByID(kWeatherRainDFOBFormID));
        // The write below goes through this pointer, so a failed lookup must not get past here;
        // the option ends the process rather than being skipped.
        if (weather == nullptr) {
            LOG_ERROR("WeatherDFOB is nullptr and DisableWetness is active, shutting down");
            std::exit(0);
        }
        *reinterpret_cast<std::uint64_t*>(weather + kWetnessOffset) = 0;
        LOG_INFO("patched WeatherRain DFOB");
    } else {
        LOG_INFO("skipped patching Wetness vars for DisableWetness.");
    }

    if (bFixCompanionTeleportInPlayerView) {
        using SourceFn = RE::BSTEventSource<Events::TESPlayerFollowerWarpEvent>* (*)();
        // The address is turned into a function pointer and called at once; its result goes to
        // Register, which turns down a null source.
        if (Register(REL::Relocation<SourceFn>{GameAddress<kFollowerWarpSourceId>()}(),
                     Events::Korrelind_TESPlayerFollowerWarpEventClass::instance)) {
            LOG_INFO("registered for TESPlayerFollowerWarpEvent");
        }
    }

    // Gives the time a starting value of now, so that an interval measured from it before any
    // dialogue menu has closed counts from this point.
    DialogueMenuCloseTime = WinServices::SteadyNow();

    if (bEngineLoadOptimizer) {
        EngineLoadOptimizationsFeature::ApplyEngineLoadOptimizationsFeature(true, "HandleOnPostDataLoad");
    }

    // The settings are changed in the game's own memory. Each is written only if it differs, so
    // values that already match are left untouched, yet the line is logged either way.
    if (bDisableLODSwap) {
        if (iForcedMeshLODIndexSetting->value.i != 0) {
            iForcedMeshLODIndexSetting->value.i = 0;
        }
        if (fMeshLODFadeScreenSizePercentSetting->value.f != 1.0F) {
            fMeshLODFadeScreenSizePercentSetting->value.f = 1.0F;
        }
        LOG_INFO("applied DisableLODSwap feature");
    }

    ApplySelectiveHandscannerMenuSounds();

    if (bFixFootIK) {
        // The option is a plain distance while the two settings hold squares, so it is squared
        // before comparing. With an option of 50, boneDistance is 2500 and footDistance 2509: game
        // values of 2000 are raised to those numbers, and values of 3000 stay. Neither setting is
        // ever lowered.
        const float boneDistance = std::pow(fFootIKFixMaxDistance, 2.0F);
        // A reference, so the assignment below changes the game's setting and not a copy.
        float& bone = fActorBoneLODDistanceSqrSetting->value.f;
        // Written also when the game's value is not a number.
        if (bone >= boneDistance) {
            LOG_WARN("BoneLOD dist didn't need to be patched for FootIK fix");
        } else {
            bone = boneDistance;
            LOG_INFO("patched BoneLOD dist for FootIK fix");
        }
        // Built from the option's square and not from the value now in the bone setting. If that
        // setting was already 3000 with an option of 50, the foot limit is still 2509.
        const float footDistance = boneDistance + 9.0F;
        float& foot = fActorFootIKDistanceSqrSetting->value.f;
        // Unlike the bone distance, a value that is not a number is left alone.
        if (foot < footDistance) {
            foot = footDistance;
            LOG_INFO("patched FootIK dist for FootIK fix");
        } else {
            LOG_WARN("FootIK dist didn't need to be patched for FootIK fix");
        }
    } else {
        LOG_WARN("skipped patching BoneLOD dist for FootIK fix");
    }

    LOG_INFO("installation complete");
}
