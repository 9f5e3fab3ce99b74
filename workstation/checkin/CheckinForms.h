#pragma once

namespace workstation {

// Registers the check-in windows by class name (called once from main).
void registerCheckinForms();

} // namespace workstation
