#pragma once

// The game shows no load order with the plugins' types and mod indexes. The report
// lists every loaded plugin with them.

namespace DeepScan {

// Writes the load-order report.
void DeepScanLoadOrder();

} // namespace DeepScan
