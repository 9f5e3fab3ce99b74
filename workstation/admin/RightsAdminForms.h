#pragma once

namespace workstation {

// Registers the users, roles and quick-menu windows by class name.
void registerRightsAdminForms();

} // namespace workstation
