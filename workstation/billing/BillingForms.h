#pragma once

namespace workstation {

// Registers the front desk's bill windows by class name (called once at start-up).
void registerBillingForms();

} // namespace workstation
