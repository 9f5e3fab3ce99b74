// The club workstation.
#include "workstation/admin/AdminForms.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/checkin/CheckinForms.h"
#include "workstation/goods/GoodsForms.h"
#include "workstation/members/MemberForms.h"
#include "workstation/personnel/PersonnelForms.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/services/ServicesForms.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/Startup.h"

#include <QApplication>
#include <cfenv>

int main(int argc, char **argv)
{
    // Invalid arithmetic gives infinities or not-a-number values, never a trap.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Errors no handler caught are reported and the program goes on.
    workstation::TZurApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("健身会所"));
    // The shell's stand-ins first: each subsystem's registration replaces them.
    workstation::registerShellForms();
    workstation::registerAdminForms();
    workstation::registerPersonnelForms();
    workstation::registerGoodsForms();
    workstation::registerMemberForms();
    workstation::registerBillingForms();
    workstation::registerCheckinForms();
    workstation::registerReportForms();
    workstation::registerServicesForms();
    return workstation::RunWorkstation([] { return new workstation::TMain_frm; });
}
