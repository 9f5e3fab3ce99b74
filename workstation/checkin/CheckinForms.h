#pragma once

namespace workstation {

// Registers the check-in and leave windows by class name (called once at start-up).
void registerCheckinForms();

} // namespace workstation
