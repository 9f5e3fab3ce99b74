/*
 * Builds the code-and-name boxes, date boxes and line strips of the purchase windows, and runs the
 * pick-lists behind them. A pick goes through the form's SelectFromSQL and is read back from
 * SelectResult, where value 0 is the code and value 1 the name. Database errors pass through the
 * pick functions up to runPickList, so a click handler wraps its pick in that call. Conditions are
 * collected as SQL text with ? marks beside a parameter list, and the two have to grow in the same
 * order.
 */
#include "UntSp_SupplierPickers.h"

#include "GoodsCodes.h"

#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/Pub_MsgBox.h"
#include "common/ServerClock.h"
#include "workstation/admin/UntSys_CheckoutType.h"
#include "workstation/shell/Base.h"
#include "workstation/shell/MasterData.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcPickers, "zur.goods.pickers")

namespace workstation::suppliers {

PickBox makePickBox(QWidget *parent, const char *codeName)
{
    PickBox box;
    box.row = new QWidget(parent);
    auto *h = new QHBoxLayout(box.row);
    h->setContentsMargins(0, 0, 0, 0);
    box.code = new QLineEdit(box.row);
    box.code->setObjectName(QLatin1StringView(codeName));
    box.button = new QToolButton(box.row);
    // The button and name box derive their object names from the code box: "edtXMMC" gives
    // "btnXMMC" and "edtXMMCName". The first three characters are cut off, so codeName must have
    // at least three.
    box.button->setObjectName(QLatin1StringView(codeName).sliced(3).toString().prepend(QStringLiteral("btn")));
    box.button->setText(QStringLiteral("..."));
    box.name = new QLineEdit(box.row);
    box.name->setObjectName(QLatin1StringView(codeName).toString() + QStringLiteral("Name"));
    box.name->setReadOnly(true);
    box.name->setFocusPolicy(Qt::NoFocus);
    h->addWidget(box.code, 1);
    h->addWidget(box.button);
    h->addWidget(box.name, 2);
    return box;
}

common::DatePicker *makeDateBox(QWidget *parent, const char *name)
{
    auto *d = new common::DatePicker(parent);
    d->setObjectName(QLatin1StringView(name));
    d->setShowCheckBox(true);
    d->setDate(common::clock::today());
    // The tick is cleared after the date is set, so the box starts unticked whatever setDate does
    // to it.
    d->setChecked(false);
    return d;
}

bool requireSupplier(common::DataSet &header, QWidget *box)
{
    const QString supplier = header.current().text(QStringLiteral("supCode"));
    if (supplier.isEmpty())
        return masterdata::refuse(box, false, QStringLiteral("请输入供应商!"));
    // The lock is taken on the header's own database, so the caller's transaction must already be
    // open there.
    if (!goods::lockCode(header.database(), QStringLiteral("Sp_Supplier"), QStringLiteral("supCode"), supplier))
        return masterdata::refuse(box, true, QStringLiteral("供应商编码[") + supplier + QStringLiteral("]不存在,请查证!"));
    return true;
}

void runPickList(const std::function<void()> &run)
{
    try {
        run();
    } catch (const db::DbError &e) {
        qCWarning(lcPickers).noquote() << "pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

bool pickSettlement(TBase_frm &form, const QString &codeLabel)
{
    const PickerQuery q = checkoutTypePickerQuery(CheckoutTypePicker::Purchase);
    // Nothing is written to a box here; the choice stays in SelectResult, which is where
    // pickIntoHeader looks for it.
    return form.SelectFromSQL(q.sql, {codeLabel, QStringLiteral("结账方式名称")}, {0, 1}, q.params);
}

bool pickInto(TBase_frm &form, const PickBox &box, const QString &sql, const QStringList &labels, const db::Params &params)
{
    // A cancelled list leaves both the code and the name as they were.
    if (!form.SelectFromSQL(sql, labels, {0, 1}, params))
        return false;
    box.code->setText(db::value::text(form.SelectResult.value(0)));
    box.name->setText(db::value::text(form.SelectResult.value(1)));
    return true;
}

void pickIntoHeader(TBase_frm &form, common::DataSet &header, const std::function<bool()> &pick,
                    const QString &codeField, const QString &nameField)
{
    // Tested before the list opens, so the user is not asked for a choice that could not be
    // written.
    if (!header.isEditing())
        return;
    runPickList([&] {
        if (!pick())
            return;
        // The pick passed in must leave its row in this form's SelectResult, as pickSettlement and
        // pickSupplier do.
        header.setValue(codeField, form.SelectResult.value(0));
        header.setValue(nameField, form.SelectResult.value(1));
    });
}

bool pickUser(TBase_frm &form, const PickBox &box)
{
    return pickInto(form, box, QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID"),
                    {QStringLiteral("用户ID"), QStringLiteral("用户名称")});
}

bool pickSupplierType(TBase_frm &form, const PickBox &box, bool withStopped)
{
    // COALESCE turns NULL into '', so NULL, '' and 'n' all count as in use. The clause ends in a
    // space because ORDER BY follows %1 directly.
    const QString inUse = withStopped ? QString() : QStringLiteral("WHERE COALESCE(isStop, '') IN ('n', '') ");
    return pickInto(form, box,
                    QStringLiteral("SELECT supTypeCode, supTypeName FROM Sp_supType %1ORDER BY OrderID, supTypeCode").arg(inUse),
                    {QStringLiteral("供应商类别编码"), QStringLiteral("供应商类别名称")});
}

SupplierList supplierList(bool withStopped, const QString &typeCode)
{
    // With withStopped false and type "A1" the clause becomes WHERE COALESCE(isStop, '') IN ('n',
    // '') AND supTypeCode = ? with one bound value; with neither restriction it disappears.
    QStringList where;
    db::Params params;
    if (!withStopped)
        where << QStringLiteral("COALESCE(isStop, '') IN ('n', '')");
    if (!typeCode.isEmpty()) {
        where << QStringLiteral("supTypeCode = ?");
        params << typeCode;
    }
    return {QStringLiteral("SELECT supCode, supName FROM Sp_Supplier %1ORDER BY OrderID, supCode")
                .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")) + u' '),
            params};
}

bool pickSupplier(TBase_frm &form, bool withStopped, const QString &typeCode)
{
    const SupplierList list = supplierList(withStopped, typeCode);
    return form.SelectFromSQL(list.sql, {QStringLiteral("供应商编码"), QStringLiteral("供应商名称")}, {0, 1}, list.params);
}

QString dateCondition(const db::Database &db, const common::DatePicker *box, const QString &column, bool from,
                      db::Params &params)
{
    // An unticked box must add neither text nor value, otherwise the later ? marks would take the
    // wrong parameters.
    if (!box->isChecked())
        return {};
    params << box->date();
    // Comparing the date part makes the upper end inclusive: with "to" at 2024-05-31, a row
    // stamped 18:00 that day still matches.
    return db.dialect().dateOf(column) + (from ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
}

void addDatePair(QFormLayout *form, QWidget *parent, common::DatePicker *&from, common::DatePicker *&to,
                 const char *fromName, const char *toName, const QString &caption)
{
    from = makeDateBox(parent, fromName);
    to = makeDateBox(parent, toName);
    auto *row = new QHBoxLayout;
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    form->addRow(caption, row);
}

void QueryConditions::date(const common::DatePicker *box, const char *column, bool from)
{
    // The value is already in params when this returns, so its condition has to be appended before
    // another one is added. An empty condition is left out, as it would put a bare AND into the
    // clause.
    const QString c = dateCondition(db, box, QString::fromLatin1(column), from, params);
    if (!c.isEmpty())
        where << c;
}

void QueryConditions::equals(const QLineEdit *box, const char *column)
{
    const QString typed = box->text().trimmed();
    if (typed.isEmpty())
        return;
    where << QString::fromLatin1(column) + QStringLiteral(" = ?");
    params << typed;
}

QString QueryConditions::whereClause() const
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

LineStrip makeLineStrip(QWidget *panel, const QString &priceCaption, const QString &numberCaption)
{
    LineStrip l;
    l.item = makePickBox(panel, "edtItemCode");
    const auto box = [panel](const char *name) {
        auto *b = new QLineEdit(panel);
        b->setObjectName(QLatin1StringView(name));
        return b;
    };
    l.price = box("edtprice");
    l.number = box("edtnumber");
    l.amount = box("edtpayMoney");
    l.amount->setReadOnly(true);
    l.amount->setFocusPolicy(Qt::NoFocus);
    // The layout is installed on the panel itself, so the panel must not have one yet and can hold
    // one strip.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("项目名称*"), panel));
    row->addWidget(l.item.row, 3);
    row->addWidget(new QLabel(priceCaption, panel));
    row->addWidget(l.price, 1);
    row->addWidget(new QLabel(numberCaption, panel));
    row->addWidget(l.number, 1);
    row->addWidget(new QLabel(QStringLiteral("金额"), panel));
    row->addWidget(l.amount, 1);
    return l;
}

void followAmount(common::DataSet &lines, const QString &price, const QString &number, const QString &amount)
{
    if (!lines.isEditing())
        return;
    const common::Record r = lines.current();
    const db::Money value = r.money(price).times(r.money(number));
    // The null test is needed because an empty amount reads as 0: price 0 times 5 equals it, and
    // the field would stay empty. For 2.50 times 4 the first call writes 10.00 and the next finds
    // it equal and stops.
    if (r.isNull(amount) || r.money(amount) != value)
        lines.setValue(amount, QVariant::fromValue(value));
}

HeaderDate makeHeaderDate(QWidget *parent, common::DataSet *rows, const QString &field, const char *name,
                          const char *clearName, const char *todayName)
{
    HeaderDate d;
    d.box = new QDateEdit(parent);
    d.box->setObjectName(QLatin1StringView(name));
    d.box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d.box->setCalendarPopup(true);
    const auto tool = [&](const char *toolName, const char *text, bool today) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QLatin1StringView(toolName));
        b->setText(QString::fromUtf8(text));
        // Captured by value, since the click comes long after this function has returned. The data
        // set is the context object, so the connection ends with it, and today's date is read at
        // the click.
        QObject::connect(b, &QToolButton::clicked, rows, [rows, field, today] {
            if (rows->isEditing())
                rows->setValue(field, today ? QVariant(common::clock::today()) : QVariant());
        });
        return b;
    };
    d.clear = tool(clearName, "清除", false);
    d.today = tool(todayName, "今天", true);
    // The row has no parent until the caller adds it to a layout.
    d.row = new QHBoxLayout;
    d.row->addWidget(d.box, 1);
    d.row->addWidget(d.clear);
    d.row->addWidget(d.today);
    return d;
}

} // namespace workstation::suppliers
