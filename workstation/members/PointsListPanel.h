#pragma once

#include "database/Database.h"
#include "workstation/goods/UntSp_SupplierPickers.h"

#include <QStringList>

class QFormLayout;
class QLineEdit;
class QWidget;

namespace common {
class DatePicker;
}

// The query panels of the points lists (redemptions, points movements): date ranges, user
// and code pickers, typed card and member name, combined with "and" into bound conditions.
namespace workstation::members::pointslist {

// A row "label  from 至 to" of two date boxes showing today, ticked or not.
void addDateRow(QFormLayout *form, QWidget *parent, common::DatePicker *&from, common::DatePicker *&to, const char *fromName,
                const char *toName, const QString &label, bool ticked);
// A row of a code box with its picker button and the chosen name.
suppliers::PickBox addPickRow(QFormLayout *form, QWidget *parent, const char *name, const QString &label);
QLineEdit *addTextRow(QFormLayout *form, QWidget *parent, const char *name, const QString &label);

// The conditions of the filled or ticked filters.
class Filter {
public:
    explicit Filter(const db::Database &db) : m_db(db) {}
    Filter &condition(const QString &sql) { m_where << sql; return *this; }
    // The date part of the column within the ticked bounds.
    Filter &dates(const common::DatePicker *from, const common::DatePicker *to, const QString &column);
    // The column equals the box's trimmed text, when there is one.
    Filter &equals(const QLineEdit *box, const QString &column);
    // The column begins with the box's trimmed text, when there is one.
    Filter &beginsWith(const QLineEdit *box, const QString &column);
    QString where() const;  // " WHERE ..." or ""
    const db::Params &params() const { return m_params; }

private:
    const db::Database &m_db;
    QStringList m_where;
    db::Params m_params;
};

} // namespace workstation::members::pointslist
