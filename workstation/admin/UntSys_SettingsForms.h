#pragma once

namespace workstation {

// Registers the operation log, system parameters, workstation settings and document-number
// rules windows by class name.
void registerSettingsForms();

} // namespace workstation
