#pragma once

#include "common/report/Report.h"

#include <QDateTime>
#include <QString>

// The two coaching slips, drawn as text lines on the default printer through the print seam
// (common::report::printReport) on a sheet: the club's name at size 13, then at size 12 one line every
// two line heights.
namespace workstation::services::coaching {

struct PurchaseSlip {
    QString clubName;     // cm_name of sys_Parameter
    QString vouDate;      // the date box text
    QString cardCode;
    QString memberName;
    QString hours;        // the hours box text
    QString coachName;
    QString createUser;   // the user's code
};

struct ConsumeSlip {
    QString clubName;
    QDateTime createDateTime;
    QString cardCode;
    QString memberName;
    QString remainingBefore;
    QString hours;
    QString remainingAfter;
    QString coachName;
    QString createUser;
};

common::report::PreparedReport purchaseSlip(const PurchaseSlip &slip);
common::report::PreparedReport consumeSlip(const ConsumeSlip &slip);
// Prints a slip; false when the printer refused it.
bool printSlip(const common::report::PreparedReport &slip);
// What the desk is told when a slip did not print (the purchase or consumption stands).
QString slipNotPrinted();

} // namespace workstation::services::coaching
