// The plugins the game loaded, ordered by mod index, and the small queries over them
// that the reports and the mod-index notices use.

#include "fixes/savegame/LoadOrderData.h"

std::uint32_t GetHighestModIndex() {
    return 0;
}
