#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"

class QFormLayout;

namespace workstation {

class TBasePage_frm;

namespace services::courses {

// The query panel the timetable list and the booking list share: a date pair under its
// caption, the class hour, the course, the registering user and the shift (button boxes with
// their pick lists, the chosen name beside each). The page adds its own rows to `form`.
struct CourseQueryPanel {
    common::DatePicker *dtpFrom = nullptr, *dtpTo = nullptr;
    suppliers::PickBox hour, course, createUser, shift;
    QFormLayout *form = nullptr;

    void build(TBasePage_frm &page, const QString &dateCaption);
    // Both dates to the given days and ticked.
    void setDates(const QDate &from, const QDate &to);
    // The conditions of the shared boxes over the list's date column and its alias `a`.
    suppliers::QueryConditions conditions(const db::Database &db, const char *dateColumn) const;
};

// Adds a pick box under its caption whose button shows a pick list of (code, name).
suppliers::PickBox addPickRow(TBasePage_frm &page, QFormLayout *form, const char *name, const QString &caption,
                              const QString &sql, const QStringList &labels);

} // namespace services::courses

} // namespace workstation
