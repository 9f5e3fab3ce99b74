#pragma once

namespace workstation {

// Registers the goods windows by class name (called once at start-up).
void registerGoodsForms();

} // namespace workstation
