#pragma once

// The game calls that break a stalled quest out of its start-up.

namespace RE {
struct TESQuest;
}

bool ClearAllAliases(RE::TESQuest* theQuest);
// The flag is not read: a quest stops the same way for both values.
bool StopQuest(RE::TESQuest* theQuest, bool bFlag = false);
void CallGameFunctionBeforeLatentReturn();
// The game's script-machine singleton (its machine lies at byte 0xD8).
void* GetGameVM();
