// A location keeps the level it got at the first visit, however strong the player has
// grown. The option has the game calculate the location's level anew on every visit.

#include "fixes/world/RecalculateLocationLevelAlways.h"

namespace RecalculateLocationLevelAlways {

void TargetFuncStruct::CalculateLocationLevelNative(std::uint64_t location) {
    OriginalFunc(location);
}

bool CalculateLocationLevel(RE::BGSLocation*) {
    return false;
}

} // namespace RecalculateLocationLevelAlways
