/*
 * Checks and defaults shared by the master-data windows. Each check returns true to let the caller
 * continue, and false after it has already told the user why, so callers need no message of their
 * own. The refuse functions follow the same rule despite their names.
 */
#include "MasterData.h"

#include "common/Pub_MsgBox.h"

#include <QWidget>

namespace workstation::masterdata {

bool requireFilled(const common::DataSet &ds, const QString &field, const QString &label)
{
    if (!ds.current().text(field).trimmed().isEmpty())
        return true;
    ShowInfoBox(QStringLiteral("请输入") + label + u'!');
    return false;
}

bool refuseDuplicateCode(const common::DataSet &ds, const QString &table, const QString &codeField, const QString &scopeField)
{
    const QString code = ds.current().text(codeField).trimmed();
    // Text values are trimmed before comparison, so "A01 " is checked as "A01"; other kinds are
    // bound unchanged.
    const auto bound = [&ds](const QString &field, const QVariant &v) {
        return ds.field(field).kind() == common::FieldKind::Text ? QVariant(db::value::trimmed(v)) : v;
    };
    // Table and fields come from the window's own declaration; the values are parameters.
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, codeField);
    db::Params params{bound(codeField, ds.current().value(codeField))};
    if (!scopeField.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(scopeField);
        params << bound(scopeField, ds.current().value(scopeField));
    }
    // An edited row must not collide with itself. Saving A01 unchanged asks for A01 but not A01
    // and finds nothing; renaming it to A02 finds any existing A02.
    if (ds.state() != common::DataSet::State::Insert) {
        sql += QStringLiteral(" AND %1 <> ?").arg(codeField);
        params << bound(codeField, ds.oldValue(codeField));
    }
    if (!ds.database().hasRows(sql, params))
        return true;
    ShowErrorBox(u'[' + code + QStringLiteral("]不能建立重复数据,请查证!"));
    return false;
}

bool refuseUsedCode(const db::Database &db, const QString &code, const QList<Usage> &usages)
{
    // Stops at the first usage found, so the message names one place only.
    for (const Usage &u : usages) {
        const QString condition = u.condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(u.condition);
        if (db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3").arg(u.table, u.field, condition), {code})) {
            ShowErrorBox(u'[' + code + QStringLiteral("]在【") + u.title + QStringLiteral("】已使用,请查证!"));
            return false;
        }
    }
    return true;
}

bool refuse(QWidget *focus, bool error, const QString &text)
{
    if (error)
        ShowErrorBox(text);
    else
        ShowInfoBox(text);
    // A hidden widget is not given the focus.
    if (focus && focus->isVisible())
        focus->setFocus();
    return false;
}

// Sets defaults only for fields the data set has, so tables without them can use it too.
void startNewRow(common::DataSet &ds)
{
    if (ds.hasField(QStringLiteral("isStop")))
        ds.setValue(QStringLiteral("isStop"), QStringLiteral("n"));
    if (ds.hasField(QStringLiteral("OrderID")))
        ds.setValue(QStringLiteral("OrderID"), 10);
}

} // namespace workstation::masterdata
