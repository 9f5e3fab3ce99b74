#pragma once

namespace workstation {

// Registers the member windows by class name (the quick menu and the hubs open them by it).
void registerMemberForms();

} // namespace workstation
