/*
 * Collects the payment lines of a card money dialog, then carries a finished save through its
 * messages and its receipt. The widgets only emit signals; the dialog answers them by calling back
 * into pickMethod, appendLine or removeCurrent. The in-memory table is the one store of the lines,
 * and paymentLines and total read it afresh on each call, so they agree with the grid. preload has
 * to run before presetMethod can offer a method.
 */
#include "TopUpPayments.h"

#include "database/members/CardOperations.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Errors.h"
#include "workstation/admin/UntSys_CheckoutType.h"
#include "workstation/shell/Base.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTopUp, "zur.members.topup")

namespace workstation::members {

using db::Money;

TopUpPayments::TopUpPayments(TBase_frm *form, QWidget *parent, const Names &names) : QObject(parent), m_form(form)
{
    // The related object names are cut from this one: "edtJZFS" gives the button "btnJZFS" and the
    // name box "edtJZFSM". mid(3) drops exactly three characters, so the name passed in needs a
    // three-letter prefix. The local variable hides the member methodName, hence the this-> below.
    const QString methodName = QString::fromLatin1(names.method);
    method = new QLineEdit(parent);
    method->setObjectName(methodName);
    method->setReadOnly(true);  // set only by its pick-list
    methodButton = new QToolButton(parent);
    methodButton->setObjectName(QStringLiteral("btn") + methodName.mid(3));
    methodButton->setText(QStringLiteral("..."));
    this->methodName = new QLineEdit(parent);
    this->methodName->setObjectName(methodName + u'M');
    this->methodName->setEnabled(false);
    amount = numberBox(parent, names.amount, false);
    amount->installEventFilter(this);

    lines = new common::DataSet(parent);
    lines->setObjectName(QString::fromLatin1(names.lines));
    lines->addField(QStringLiteral("CheckoutTypeCode"), common::FieldKind::Text).setVisible(false);
    lines->addField(QStringLiteral("CheckoutTypeName"), common::FieldKind::Text).setLabel(QStringLiteral("结账方式"));
    lines->addField(QStringLiteral("CheckoutMoney"), common::FieldKind::Money).setLabel(QStringLiteral("结账金额"));
    lines->open();
    grid = new common::DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(names.grid));
    (new common::FieldBinder(lines, this))->bind(grid);
    grid->addSummary(QStringLiteral("CheckoutTypeName"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    grid->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    btnAdd = new QPushButton(QStringLiteral("增加"), parent);
    btnAdd->setObjectName(QString::fromLatin1(names.add));
    btnAdd->hide();
    btnDel = new QPushButton(QStringLiteral("删除"), parent);
    btnDel->setObjectName(QString::fromLatin1(names.remove));

    // Signals are chained to signals: nothing is changed here until the dialog reacts. The add
    // button and Enter in the amount box both end in amountEntered, so a dialog handles one path.
    connect(methodButton, &QToolButton::clicked, this, &TopUpPayments::methodButtonClicked);
    connect(btnAdd, &QPushButton::clicked, this, &TopUpPayments::amountEntered);
    connect(btnDel, &QPushButton::clicked, this, &TopUpPayments::removeClicked);
}

bool TopUpPayments::eventFilter(QObject *watched, QEvent *event)
{
    // Covers the main Enter key and the one on the number pad. Returning true ends the key press
    // here, so it does not travel on to the dialog and trigger a default button. The signal goes
    // out whatever the box holds, so the receiver has to test the amount itself.
    if (watched == amount && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT amountEntered();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TopUpPayments::preload()
{
    // Cleared before the query, so that an empty result leaves no method from an earlier call
    // behind.
    m_firstCode.clear();
    m_firstName.clear();
    const PickerQuery q = checkoutTypePickerQuery(CheckoutTypePicker::TopUp);
    QSqlQuery rows = common::PubDM->AdoConn.run(q.sql, q.params);
    if (rows.next()) {
        m_firstCode = db::value::text(rows.value(0));
        m_firstName = db::value::text(rows.value(1));
    }
}

// Works from what preload stored and runs no query. With no method stored it empties both boxes
// and returns false.
bool TopUpPayments::presetMethod()
{
    method->setText(m_firstCode);
    methodName->setText(m_firstName);
    return !m_firstCode.isEmpty();
}

// Runs the same query as preload, so the preset method is the first row of this list. A cancelled
// choice returns before the boxes are touched and keeps the method they show.
bool TopUpPayments::pickMethod()
{
    const PickerQuery q = checkoutTypePickerQuery(CheckoutTypePicker::TopUp);
    if (!m_form->SelectFromSQL(q.sql, {QStringLiteral("结账方式编码"), QStringLiteral("结账方式名称")}, {0, 1}, q.params))
        return false;
    method->setText(db::value::text(m_form->SelectResult.value(0)));
    methodName->setText(db::value::text(m_form->SelectResult.value(1)));
    return true;
}

// Zero and negative amounts are passed on as parsed; judging them is left to the caller. After
// clearBoxes the box is empty rather than "0".
std::optional<Money> TopUpPayments::typedAmount() const
{
    return Money::parse(amount->text().trimmed());
}

// Takes the method from the boxes without testing it, so the caller checks method and amount
// first. Lines are not merged: 50 and then 30 by the same method stay two lines, with a sum of 80.
void TopUpPayments::appendLine(Money value)
{
    lines->append();
    lines->setValue(QStringLiteral("CheckoutTypeCode"), method->text().trimmed());
    lines->setValue(QStringLiteral("CheckoutTypeName"), methodName->text());
    lines->setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(value));
    lines->post();
    grid->sizeColumnsToContent();
    // Has to come last, because the code and name of the line are read from these boxes above.
    clearBoxes();
}

bool TopUpPayments::removeCurrent()
{
    if (lines->isEmpty() || !lines->current().isValid())
        return false;
    return lines->remove();
}

void TopUpPayments::clearLines()
{
    // Reopening empties the table while its declared fields and the grid's binding stay in use.
    lines->close();
    lines->open();
}

void TopUpPayments::clearBoxes()
{
    method->clear();
    methodName->clear();
    amount->clear();
}

QList<db::members::topup::PaymentLine> TopUpPayments::paymentLines() const
{
    QList<db::members::topup::PaymentLine> out;
    for (int i = 0; i < lines->rowCount(); ++i) {
        const common::Record r = lines->row(i);
        out.append({r.text(QStringLiteral("CheckoutTypeCode")), r.text(QStringLiteral("CheckoutTypeName")),
                    r.money(QStringLiteral("CheckoutMoney"))});
    }
    return out;
}

Money TopUpPayments::total() const { return db::members::topup::sumOf(paymentLines()); }

bool TopUpPayments::isEmpty() const { return lines->isEmpty(); }

void TopUpPayments::setEnabled(bool enabled)
{
    // The name box is left out because it stays disabled at all times, and the add button because
    // it is hidden.
    for (QWidget *w : {static_cast<QWidget *>(method), static_cast<QWidget *>(methodButton),
                       static_cast<QWidget *>(amount), static_cast<QWidget *>(grid), static_cast<QWidget *>(btnDel)})
        w->setEnabled(enabled);
}

// The layout is built without a parent, so the caller has to place it in a widget or layout that
// takes it over.
QLayout *TopUpPayments::methodRow() const
{
    auto *row = new QHBoxLayout;
    row->addWidget(method, 1);
    row->addWidget(methodButton);
    row->addWidget(methodName, 2);
    return row;
}

QLayout *TopUpPayments::gridRow() const
{
    auto *row = new QHBoxLayout;
    row->addWidget(grid, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnDel);
    side->addStretch();
    row->addLayout(side);
    return row;
}

TopUpReceiptData::TopUpReceiptData(QObject *form, const QString &rowTitle, const QString &paymentsTitle,
                                   const char *rowName, const char *paymentsName)
    : QObject(form)
{
    row = new common::DataSet(form);
    row->setObjectName(QString::fromLatin1(rowName));
    row->setReportName(rowTitle);
    payments = new common::DataSet(form);
    payments->setObjectName(QString::fromLatin1(paymentsName));
    payments->setReportName(paymentsTitle);
}

void TopUpReceiptData::open(const QString &number)
{
    const db::Database &db = common::PubDM->AdoConn;
    row->setQuery(db, db::members::topup::receiptRowSql(), {number});
    row->open();
    row->setLabels({{"vouCode", "充值单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"CardTypeCode", "卡类型编码"},
                    {"lCardYuE", "原卡中金额"}, {"AddMoney", "充值金额"}, {"ZsMoney", "赠送金额"}, {"CardYuE", "现卡中金额"},
                    {"lShipFree", "原卡会费"}, {"AddShipFree", "续费金额"}, {"ShipFreeTotal", "累计会费"},
                    {"lCardTime", "原卡中次数"}, {"AddTime", "增加次数"}, {"CardTime", "现卡中次数"},
                    {"lCardJiFen", "原卡中积分"}, {"AddJiFen", "增加积分"}, {"CardJiFen", "现卡中积分"},
                    {"lCardEndDate", "原有效期"}, {"ZsDays", "充值天数"}, {"CardEndDate", "现有效期"}, {"Memo", "备注"},
                    {"CreateUser", "登记用户编码"}, {"CreateDateTime", "登记时间"}, {"MemberName", "会员姓名"},
                    {"CardTypeName", "卡类型"}, {"SU_NM", "登记用户"}});
    // Times and points are quantities, so the money format is taken off them, but only where the
    // result has the field and reads it as money.
    for (const char *f : {"lCardTime", "AddTime", "CardTime", "lCardJiFen", "AddJiFen", "CardJiFen"})
        if (row->hasField(QString::fromLatin1(f)) && row->field(QString::fromLatin1(f)).kind() == common::FieldKind::Money)
            row->field(QString::fromLatin1(f)).setMoney(false);
    payments->setQuery(db, db::members::topup::receiptPaymentsSql(), {number});
    payments->open();
    payments->setLabels({{"vouCode", "充值单号"}, {"CheckoutTypeCode", "结账方式编码"}, {"CheckoutTypeName", "结账方式"},
                         {"CheckoutMoney", "金额"}});
}

void printMoneyReceipt(TBase_frm &form, const QString &menuId, const std::function<void()> &prepare)
{
    try {
        if (form.GetDefaultPrinter().isEmpty())
            return;
        if (common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isCZDYXP")).trimmed() != u"y")
            return;
        // Runs after both tests, so a workstation that prints nothing does not query for receipt
        // data. It stays inside the try because a failing query here must not make a committed
        // save look failed.
        prepare();
        form.PrintPosTicket(menuId);
    } catch (const std::exception &e) {
        // The operation stands committed: the receipt is lost, nothing else.
        qCWarning(lcTopUp).noquote() << "receipt not printed:" << e.what();
    }
}

bool runTopUpSave(const std::function<void()> &save)
{
    // The specific handlers stand before std::exception, which would otherwise catch those derived
    // from it and show the general failure text. A false result means only that success is not
    // confirmed: after CommitInDoubt the rows may well be in the database, and no box is shown
    // here.
    try {
        save();
    } catch (const db::members::cardops::Refused &refused) {
        ShowInfoBox(refused.message()); // the card's state changed since its lookup
        return false;
    } catch (const db::CommitInDoubt &e) {
        // Whether it was saved is not known: the desk was told to check first, not that it failed.
        qCWarning(lcTopUp).noquote() << "top-up in doubt:" << e.technical();
        return false;
    } catch (const db::MoneyOverflow &e) {
        qCWarning(lcTopUp).noquote() << "top-up refused:" << e.technical();
        ShowInfoBox(db::Money::overflowMessage()); // the card's value would leave the columns' range
        return false;
    } catch (const std::exception &e) {
        qCWarning(lcTopUp).noquote() << "top-up not saved:" << e.what();
        ShowErrorBox(QStringLiteral("充值失败!"));
        return false;
    }
    ShowInfoBox(QStringLiteral("充值成功!"));
    return true;
}

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setReadOnly(true);
    return box;
}

QLineEdit *numberBox(QWidget *parent, const char *name, bool wholeNumbers)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QLatin1StringView(name));
    box->setContextMenuPolicy(Qt::NoContextMenu);
    // The whole number pattern takes "-12" and "123456" but refuses a seventh digit. Empty text
    // and a lone "-" match as well, so code reading the box has to cope with both.
    box->setValidator(new QRegularExpressionValidator(
        wholeNumbers ? QRegularExpression(QStringLiteral("-?\\d{0,6}")) : common::fieldvalue::amountPattern(4), box));
    return box;
}

} // namespace workstation::members
