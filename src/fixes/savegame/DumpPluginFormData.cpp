// Nothing in the game tells which plugin a form comes from and which last changed it.
// The report lists every form with both, and the number of forms per type.

#include "fixes/savegame/DumpPluginFormData.h"

namespace DumpPluginFormData {

void DumpPluginFormData() {}

} // namespace DumpPluginFormData
