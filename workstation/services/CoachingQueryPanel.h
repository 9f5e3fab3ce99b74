#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"

#include <QStringList>

class QComboBox;
class QFormLayout;
class QSpinBox;

namespace workstation {

class TBasePage_frm;

namespace services::coaching {

// The query panel the two coaching lists share: registration dates, the list's own dates
// (purchase or consumption), the registering and the auditing user, the member card (the
// member picker), the coach and the member kind; the purchase list adds the audit dates and
// the remaining hours.
struct CoachingQueryPanel {
    common::DatePicker *dtpCreateFrom = nullptr, *dtpCreateTo = nullptr;
    common::DatePicker *dtpDateFrom = nullptr, *dtpDateTo = nullptr;
    common::DatePicker *dtpAuditFrom = nullptr, *dtpAuditTo = nullptr;  // purchases only
    suppliers::PickBox createUser, auditUser, card, coach;
    QSpinBox *spnRemainFrom = nullptr, *spnRemainTo = nullptr;         // purchases only
    QComboBox *cbxMemberType = nullptr;

    // Builds the boxes into the page's query panel; dateCaption names the list's own dates.
    void build(TBasePage_frm &page, const QString &dateCaption, bool purchases);
    // Dates back to today and unticked, the remaining hours to 1..99.
    void reset();
    // The conditions of the set filters, over the list's alias `a` (remaining hours over
    // NumberTotal and UseNumber).
    suppliers::QueryConditions conditions(const db::Database &db) const;
};

} // namespace services::coaching

} // namespace workstation
