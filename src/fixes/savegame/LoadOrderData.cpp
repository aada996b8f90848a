// The plugins the game loaded, ordered by mod index, and the small queries over them
// that the reports and the mod-index notices use.

#include "fixes/savegame/LoadOrderData.h"

const std::vector<std::string> VanillaPlugins = {
    "Starfield.esm",     "ShatteredSpace.esm", "BlueprintShips-Starfield.esm",
    "Constellation.esm", "OldMars.esm",        "SFBGS003.esm",
    "SFBGS004.esm",      "SFBGS006.esm",       "SFBGS007.esm",
    "SFBGS008.esm",
};

std::uint32_t GetHighestModIndex() {
    return 0;
}
