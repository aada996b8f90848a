#pragma once

// The menu sink's reactions: every menu that opens or closes is compared with the
// menus the fixes care about, the menu-state flags they read are kept here, and the
// handlers of the loading screen, the title menu, the hand scanner, photo mode and
// dialogue run from here.

// A sub-menu of the data menu (the inventory, say) was opened while the data menu was.
extern bool bDataMenuSubmenuWasActive;
// The ship editor is open (kept only while bKeepVanillaSpaceshipDecoration is on).
extern bool bSpaceshipEditorMenuOpen;
// The player had a weapon drawn when the dialogue menu opened.
extern bool bPlayerWeaponDrawnAtDialogueOpen;

namespace Events {

void HandleLoadingMenuOpenClose(bool bOpening);
void HandleMainMenuOpenClose(bool bOpening);
void HandleMonocleMenuOpenClose();
void HandlePhotoModeMenuOpenClose(bool bOpening);
void HandleDialogueMenuOpenClose(bool bOpening);

} // namespace Events
