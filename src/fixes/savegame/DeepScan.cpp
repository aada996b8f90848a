// The game shows no load order with the plugins' types and mod indexes. The report
// lists every loaded plugin with them.

#include "fixes/savegame/DeepScan.h"

namespace DeepScan {

void DeepScanLoadOrder() {}

} // namespace DeepScan
