#pragma once

namespace workstation {

// Registers the personnel windows by class name (called once at start-up).
void registerPersonnelForms();

} // namespace workstation
