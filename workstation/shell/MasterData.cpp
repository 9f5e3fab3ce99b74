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

bool refuseDuplicateCode(const common::DataSet &ds, const QString &table, const QString &codeField)
{
    const QString code = ds.current().text(codeField).trimmed();
    const db::Database &db = ds.database();
    // Table and field come from the window's own declaration; the code is a parameter.
    bool taken = false;
    if (ds.state() == common::DataSet::State::Insert) {
        taken = db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, codeField), {code});
    } else {
        const QString own = db::value::trimmed(ds.oldValue(codeField));
        taken = db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %2 <> ?").arg(table, codeField), {code, own});
    }
    if (!taken)
        return true;
    ShowErrorBox(u'[' + code + QStringLiteral("]不能建立重复数据,请查证!"));
    return false;
}

bool refuseUsedCode(const db::Database &db, const QString &code, const QList<Usage> &usages)
{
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
    if (focus && focus->isVisible())
        focus->setFocus();
    return false;
}

void startNewRow(common::DataSet &ds)
{
    if (ds.hasField(QStringLiteral("isStop")))
        ds.setValue(QStringLiteral("isStop"), QStringLiteral("n"));
    if (ds.hasField(QStringLiteral("OrderID")))
        ds.setValue(QStringLiteral("OrderID"), 10);
}

} // namespace workstation::masterdata
