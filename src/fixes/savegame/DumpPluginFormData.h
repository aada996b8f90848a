#pragma once

// Nothing in the game tells which plugin a form comes from and which last changed it.
// The report lists every form with both, and the number of forms per type.

namespace DumpPluginFormData {

// Writes the form-data report.
void DumpPluginFormData();

} // namespace DumpPluginFormData
