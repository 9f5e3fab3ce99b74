#pragma once

#include "workstation/billing/TextSlip.h"

#include <QDateTime>
#include <QString>

// The two coaching slips: text lines drawn straight on the default printer, on its own paper,
// as the desk's other slips are (TextSlip: the club's name at size 13, then at size 12 one
// line every two line heights).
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

TextSlip purchaseSlip(const PurchaseSlip &slip);
TextSlip consumeSlip(const ConsumeSlip &slip);

} // namespace workstation::services::coaching
