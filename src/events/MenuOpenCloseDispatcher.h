#pragma once

// The menu sink's reactions: every menu that opens or closes is compared with the
// menus the fixes care about, the menu-state flags they read are kept here, and the
// handlers of the loading screen, the title menu, the hand scanner, photo mode and
// dialogue run from here.

// The menu-state flags kept here are declared with the sinks (EventSinks.h).

namespace Events {

void HandleLoadingMenuOpenClose(bool bOpening);
void HandleMainMenuOpenClose(bool bOpening);
void HandleMonocleMenuOpenClose();
void HandlePhotoModeMenuOpenClose(bool bOpening);
void HandleDialogueMenuOpenClose(bool bOpening);

} // namespace Events
