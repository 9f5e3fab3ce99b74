#pragma once

namespace workstation {

// Registers the coaching, venue and course forms by class name.
void registerServicesForms();

} // namespace workstation
