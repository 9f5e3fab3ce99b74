#pragma once

namespace workstation {

// Registers the administration windows by class name (called once at start-up).
void registerAdminForms();

} // namespace workstation
