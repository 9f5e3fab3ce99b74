#pragma once

namespace workstation {

// Registers the report pages by class name (called once at start-up).
void registerReportForms();

} // namespace workstation
