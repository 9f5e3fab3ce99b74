/*
 * Lets the desk pay order lines of a checkout with a member's count card or period card. A card
 * code reaches LookupDeductibleLines from the card box or the reader; it fills qryMember with the
 * card and mtCiKaDiKou with the lines the card's type covers. btnOKClick checks the card and every
 * quantity, writes the lines through writeLine and leaves CardCode and KouCiTotal for the caller.
 * btnCZClick instead sets the deductions back to 0 and returns with no card. VouCode and
 * MergevouCode must be set before a lookup or a reset, since they select the bills.
 */
#include "UntHY_JiCiCardDiKouDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/InList.h"
#include "database/MemberDiscounts.h"
#include "database/OrderLines.h"
#include "database/Transaction.h"
#include "workstation/members/CardLookup.h"
#include "workstation/members/CardReading.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDeduction, "zur.billing.deduction")

namespace workstation {

using db::Money;

namespace {

// The checkout's bills as an IN list with its values.
std::pair<QString, db::Params> billsIn(const QString &vouCode, const QString &mergevouCode)
{
    // The marks and the values belong together: a query that adds parameters of its own must bind
    // them in the order its marks stand in the text.
    const QStringList bills = db::memberdiscounts::checkoutBills(common::PubDM->AdoConn, vouCode, mergevouCode);
    const db::InList list = db::inList(bills);
    return {list.marks, list.params};
}

// Lines that are neither cancelled, given away nor already checked out; NULL in a flag counts as
// 'n'. The text expects SY_OrderDetail under the alias d and is shared by the three queries, so
// that the offer, the grid and the reset agree on which lines count.
const char *const kOfferedLines = "COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isGive, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n'";

// Made without a parent; the grid layout hands it to the group box when it is added.
QLineEdit *shownBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

THY_JiCiCardDiKouDlg::THY_JiCiCardDiKouDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_JiCiCardDiKouDlg"));
    setWindowTitle(QStringLiteral("会卡抵扣"));
    resize(640, 460);
    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    qryMember->setReadOnly(true);
    mtCiKaDiKou = new common::DataSet(this);
    mtCiKaDiKou->setObjectName(QStringLiteral("mtCiKaDiKou"));
    // kvouCode and ItemCode are hidden but needed: the first names the line to write, the second
    // finds the deduction rate.
    mtCiKaDiKou->addField(QStringLiteral("kvouCode"), common::FieldKind::Text).setLabel(QStringLiteral("下单号")).setVisible(false);
    mtCiKaDiKou->addField(QStringLiteral("ItemCode"), common::FieldKind::Text).setVisible(false);
    mtCiKaDiKou->addField(QStringLiteral("ItemName"), common::FieldKind::Text).setLabel(QStringLiteral("项目名称")).setReadOnly(true);
    mtCiKaDiKou->addField(QStringLiteral("UnitName"), common::FieldKind::Text).setLabel(QStringLiteral("单位")).setReadOnly(true);
    mtCiKaDiKou->addField(QStringLiteral("Number"), common::FieldKind::Money).setLabel(QStringLiteral("下单数量")).setReadOnly(true).setMoney(false);
    // The only column without the read-only mark, so the deducted quantity is all the user can
    // change in the grid.
    mtCiKaDiKou->addField(QStringLiteral("JiCiNumber"), common::FieldKind::Money).setLabel(QStringLiteral("抵扣数量")).setMoney(false);
    mtCiKaDiKou->open();

    auto *layout = new QVBoxLayout(pnlMain);
    auto *member = new QGroupBox(QStringLiteral("会员信息"));
    member->setObjectName(QStringLiteral("grpMember"));
    auto *g = new QGridLayout(member);
    edtCardCode = new QLineEdit;
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    btnReadCard = new QPushButton(QStringLiteral("读卡"));
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    btnReadCard->setToolTip(QStringLiteral("读卡"));
    // Qt lets an auto-default button answer Enter in a dialog; switched off so that Enter in the
    // card box does not start a card read.
    btnReadCard->setAutoDefault(false);
    edtMemberName = shownBox("edtMemberName");
    edtCardYuE = shownBox("edtCardYuE");
    edtCardType = shownBox("edtCardType");
    edtYXQ = shownBox("edtYXQ");
    edtXFTimeTotal = shownBox("edtXFTimeTotal");
    g->addWidget(new QLabel(QStringLiteral("会员卡号")), 0, 0);
    g->addWidget(edtCardCode, 0, 1);
    g->addWidget(btnReadCard, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("会员姓名")), 0, 3);
    g->addWidget(edtMemberName, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("卡余次")), 1, 0);
    g->addWidget(edtCardYuE, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("卡类型")), 1, 3);
    g->addWidget(edtCardType, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("卡有效期")), 2, 0);
    g->addWidget(edtYXQ, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("累计消费次数")), 2, 3);
    g->addWidget(edtXFTimeTotal, 2, 4);
    layout->addWidget(member);

    DataGridDBTableView1 = new common::DataGrid;
    DataGridDBTableView1->setObjectName(QStringLiteral("DataGridDBTableView1"));
    (new common::FieldBinder(mtCiKaDiKou, this))->bind(DataGridDBTableView1);
    DataGridDBTableView1->setInPlaceEditing(true);
    DataGridDBTableView1->setColumnEditor(QStringLiteral("JiCiNumber"), {common::ColumnEditor::Kind::Number});
    DataGridDBTableView1->verticalHeader()->setDefaultSectionSize(30);
    layout->addWidget(DataGridDBTableView1, 1);

    btnCZ = new QPushButton(QStringLiteral("重置(F4)"));
    btnCZ->setObjectName(QStringLiteral("btnCZ"));
    btnCZ->setAutoDefault(false);
    btnOK->setText(QStringLiteral("确定(F5)"));
    btnCancel->setText(QStringLiteral("取消(ESC)"));
    // The reset button goes just before OK in the button row; if OK does not sit in a box layout,
    // it goes below the grid instead.
    if (auto *row = qobject_cast<QBoxLayout *>(btnOK->parentWidget() ? btnOK->parentWidget()->layout() : nullptr))
        row->insertWidget(row->indexOf(btnOK), btnCZ);
    else
        layout->addWidget(btnCZ);

    // A code from the reader takes the same path as the other lookups, through
    // LookupDeductibleLines.
    m_reader = new members::CardReadControl(
        edtCardCode, btnReadCard, [this](const QString &code) { LookupDeductibleLines(code); },
        [this] { return GetIniSet(QStringLiteral("200110")); }, this);
    keepOwnEnter(edtCardCode);
    connect(btnOK, &QPushButton::clicked, this, &THY_JiCiCardDiKouDlg::btnOKClick);
    connect(btnCZ, &QPushButton::clicked, this, &THY_JiCiCardDiKouDlg::btnCZClick);
    connect(btnReadCard, &QPushButton::clicked, this, &THY_JiCiCardDiKouDlg::btnReadCardClick);
}

// Asks whether any card type at all could pay for a line of these bills, as no card is known yet.
// The lookup is narrower: it also matches the card's own type, so this can be true while a given
// card finds an empty grid.
bool THY_JiCiCardDiKouDlg::hasDeductibleLines(const QString &vouCode, const QString &mergevouCode)
{
    const auto [in, params] = billsIn(vouCode, mergevouCode);
    return common::PubDM->AdoConn.hasRows(
        QStringLiteral("SELECT 1 FROM SY_OrderDetail d WHERE d.vouCode IN (%1) AND %2 "
                       "AND EXISTS (SELECT 1 FROM HY_CardTypeKouCiXF k WHERE k.ItemCode = d.ItemCode)")
            .arg(in, QLatin1String(kOfferedLines)),
        params);
}

void THY_JiCiCardDiKouDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    m_reader->setUp(GetIniSet(QStringLiteral("200100")).trimmed(), false);
    KouCiTotal = 0;
    // Closing and reopening empties the grid, so lines of an earlier showing do not remain.
    mtCiKaDiKou->close();
    mtCiKaDiKou->open();
    // A card the caller already knows is looked up at once; otherwise the cursor waits in the card
    // box.
    if (!CardCode.trimmed().isEmpty()) {
        edtCardCode->setText(CardCode);
        LookupDeductibleLines(edtCardCode->text().trimmed());
    } else {
        edtCardCode->setFocus();
    }
}

void THY_JiCiCardDiKouDlg::btnReadCardClick()
{
    m_reader->ReadMemberCardCode();
}

// Puts the dialog back to "no card". Closing qryMember matters most, because btnOKClick takes an
// inactive query as a card not yet looked up. The typed code stays in the box, selected, so that
// the next entry overwrites it.
void THY_JiCiCardDiKouDlg::refuse()
{
    CardCode.clear();
    qryMember->close();
    for (QLineEdit *e : {edtMemberName, edtCardYuE, edtCardType, edtYXQ, edtXFTimeTotal})
        e->clear();
    mtCiKaDiKou->close();
    mtCiKaDiKou->open();
    edtCardCode->setFocus();
    edtCardCode->selectAll();
}

void THY_JiCiCardDiKouDlg::LookupDeductibleLines(const QString &code)
{
    const QString typed = code.trimmed();
    // An empty code changes nothing: a card already shown stays, with its lines.
    if (typed.isEmpty())
        return;
    db::members::CardLookupPolicy policy;
    // Restricts the lookup to two kinds of card; btnOKClick later treats "2" as a count card and
    // the other as a period card.
    policy.kinds = {QStringLiteral("2"), QStringLiteral("3")};
    policy.refusals = {{{QStringLiteral("2")}, QStringLiteral("]已冻结,暂不能使用!")},
                       {{QStringLiteral("3")}, QStringLiteral("]已挂失,暂不能使用!")},
                       {{QStringLiteral("5")}, QStringLiteral("]已退卡,暂不能使用!")}};
    policy.testsExpiry = true;
    policy.notFound = QStringLiteral("无效的会员卡号,请重新输入!");
    try {
        const db::Database &db = common::PubDM->AdoConn;
        const members::CardLookupResult result = members::lookupMemberCard(
            *qryMember, db, policy,
            {QStringLiteral("a.CardPwd"), QStringLiteral("a.MemberName"), QStringLiteral("a.CardStatus"), QStringLiteral("a.CardEndDate"),
             QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE"), QStringLiteral("a.CardTime"),
             QStringLiteral("a.XFTimeTotal")},
            typed, common::clock::today());
        if (!result.accepted()) {
            // A lookup can be refused without a message; the dialog is then cleared silently.
            if (!result.message.isEmpty())
                ShowInfoBox(result.message);
            refuse();
            return;
        }
        const common::Record card = qryMember->current();
        // The code found replaces what was typed, both in the box and for the caller.
        CardCode = result.cardCode;
        edtCardCode->setText(CardCode);
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        // The box shows the remaining uses from CardTime, not the money in CardYuE, which is read
        // as well.
        edtCardYuE->setText(card.money(QStringLiteral("CardTime")).toPlain());
        edtCardType->setText(card.text(QStringLiteral("CardTypeName")));
        edtYXQ->setText(db::value::dateText(card.value(QStringLiteral("CardEndDate"))));
        edtXFTimeTotal->setText(card.money(QStringLiteral("XFTimeTotal")).toPlain());

        const auto [in, params] = billsIn(VouCode, MergevouCode);
        db::Params all = params;
        // The card type is bound last because its mark stands after the IN list. With two bills
        // the values are bill, bill, card type.
        all << card.text(QStringLiteral("CardTypeCode")).trimmed();
        QSqlQuery q = db.run(QStringLiteral("SELECT d.kvouCode, d.ItemCode, i.ItemName, u.UnitName, d.number FROM SY_OrderDetail d "
                                            "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
                                            "WHERE d.vouCode IN (%1) AND %2 AND EXISTS (SELECT 1 FROM HY_CardTypeKouCiXF k "
                                            "WHERE k.ItemCode = d.ItemCode AND k.CardTypeCode = ?) ORDER BY d.CreateDateTime, d.kvouCode")
                                 .arg(in, QLatin1String(kOfferedLines)),
                             all);
        mtCiKaDiKou->close();
        mtCiKaDiKou->open();
        while (q.next()) {
            mtCiKaDiKou->append();
            // Kept exactly as read, since writeLine passes it back to name the order line; the
            // item code is trimmed.
            mtCiKaDiKou->setValue(QStringLiteral("kvouCode"), db::value::text(q.value(0)));
            mtCiKaDiKou->setValue(QStringLiteral("ItemCode"), db::value::trimmed(q.value(1)));
            mtCiKaDiKou->setValue(QStringLiteral("ItemName"), db::value::text(q.value(2)));
            mtCiKaDiKou->setValue(QStringLiteral("UnitName"), db::value::text(q.value(3)));
            mtCiKaDiKou->setValue(QStringLiteral("Number"), QVariant::fromValue(db::value::money(q.value(4))));
            // The deduction starts at the full ordered quantity, so confirming at once covers the
            // lines completely; the user lowers it where less is wanted.
            mtCiKaDiKou->setValue(QStringLiteral("JiCiNumber"), QVariant::fromValue(db::value::money(q.value(4))));
            mtCiKaDiKou->post();
        }
        if (mtCiKaDiKou->rowCount() > 0)
            mtCiKaDiKou->setCurrentRow(0);
        btnOK->setFocus();
    } catch (const db::DbError &e) {
        qCWarning(lcDeduction).noquote() << "card lookup failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        // The failure may come after the card or some lines were already shown, so everything is
        // cleared rather than left half loaded.
        refuse();
    }
}

// The column text only selects the kind of deduction: "JiCiNumber" means a count card and any
// other value a period card. A database error is logged and returned as false, which lets the
// callers' loops go on with the next line.
bool THY_JiCiCardDiKouDlg::writeLine(const QString &line, const QString &column, Money quantity)
{
    try {
        db::orderlines::writeDeducted(common::PubDM->AdoConn, line,
                                      column == u"JiCiNumber" ? db::orderlines::DeductedBy::CountCard
                                                              : db::orderlines::DeductedBy::PeriodCard,
                                      quantity);
        return true;
    } catch (const db::DbError &e) {
        qCWarning(lcDeduction).noquote() << "deduction not written:" << e.technical();
        return false;
    }
}

void THY_JiCiCardDiKouDlg::btnOKClick()
{
    // A cell still being edited is posted first, so that the checks and the writes below see the
    // typed quantity.
    if (mtCiKaDiKou->isEditing())
        mtCiKaDiKou->post();
    const QString typed = edtCardCode->text().trimmed();
    if (typed.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入会员卡号!"));
        edtCardCode->setFocus();
        return;
    }
    // A code was typed but no card has been loaded for it, for instance because Enter was not
    // pressed.
    if (!qryMember->isActive() || !qryMember->current().isValid()) {
        ShowInfoBox(QStringLiteral("请输入会员卡号按回车"));
        edtCardCode->setFocus();
        return;
    }
    const common::Record card = qryMember->current();
    const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
    // The box may have been edited after the lookup. Either code of the loaded card is accepted,
    // its chip code or its card code; anything else would charge a card other than the one shown.
    if (typed != card.text(QStringLiteral("ChipCode")).trimmed() && typed != cardCode) {
        ShowWarningBox(QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]已更改,请查证!"));
        edtCardCode->setFocus();
        return;
    }
    if (mtCiKaDiKou->rowCount() == 0) {
        ShowInfoBox(QStringLiteral("此会员卡类型未绑定抵扣项目,请到[会员字典]界面设置抵扣项目!"));
        edtCardCode->setFocus();
        return;
    }
    // All rows are checked before the first one is written, so a bad quantity in the last row
    // stops the whole entry. Both limits are allowed: for 3 ordered, 0 and 3 pass while -1 and 4
    // are refused.
    for (int i = 0; i < mtCiKaDiKou->rowCount(); ++i) {
        const common::Record row = mtCiKaDiKou->row(i);
        const Money quantity = row.money(QStringLiteral("JiCiNumber"));
        const Money number = row.money(QStringLiteral("Number"));
        const QString name = row.text(QStringLiteral("ItemName"));
        if (quantity < Money()) {
            ShowInfoBox(QStringLiteral("项目[") + name + QStringLiteral("]抵扣数量[") + quantity.toPlain() + QStringLiteral("]不能小于0"));
            return;
        }
        if (quantity > number) {
            ShowInfoBox(QStringLiteral("项目[") + name + QStringLiteral("]抵扣数量[") + quantity.toPlain() + QStringLiteral("]不能超过数量[")
                        + number.toPlain() + QStringLiteral("]"));
            return;
        }
    }
    const bool countCard = card.text(QStringLiteral("MemberType")).trimmed() == u"2";
    const QString cardType = card.text(QStringLiteral("CardTypeCode")).trimmed();
    // Every row is written, 0 included, so the lines show what this dialog chose; the counts
    // are those of the lines actually written.
    int total = 0;
    QStringList failed;
    for (int i = 0; i < mtCiKaDiKou->rowCount(); ++i) {
        const common::Record row = mtCiKaDiKou->row(i);
        const Money quantity = row.money(QStringLiteral("JiCiNumber"));
        if (!writeLine(row.text(QStringLiteral("kvouCode")), countCard ? QStringLiteral("JiCiNumber") : QStringLiteral("ShiDuanNumber"),
                       quantity)) {
            failed << row.text(QStringLiteral("ItemName"));
            // A line that was not written must not add to the count either.
            continue;
        }
        // Only a count card is charged by uses, and a quantity of 0 costs none, so the rate is not
        // read for the others.
        if (!countCard || !(quantity > Money()))
            continue;
        try {
            const Money perUnit = db::value::money(common::PubDM->AdoConn.scalar(
                QStringLiteral("SELECT Number FROM HY_CardTypeKouCiXF WHERE CardTypeCode = ? AND ItemCode = ?"),
                {cardType, row.text(QStringLiteral("ItemCode"))}));
            // Uses per unit times units, each rounded to a whole number before multiplying: a rate
            // of 2 and a quantity of 3 add 6, and a quantity of 1.4 at the same rate adds 2.
            total += int(perUnit.rounded(0).units() / Money::Scale) * int(quantity.rounded(0).units() / Money::Scale);
        } catch (const db::DbError &e) {
            qCWarning(lcDeduction).noquote() << "deduction rate not read:" << e.technical();
            failed << row.text(QStringLiteral("ItemName"));
        }
    }
    if (!failed.isEmpty())
        ShowErrorBox(QStringLiteral("项目[") + failed.join(QStringLiteral(",")) + QStringLiteral("]抵扣数量保存失败!"));
    // A period card reports 0, as its lines take no uses from the card.
    KouCiTotal = countCard ? total : 0;
    // The caller gets the card code even when the box holds the chip code.
    CardCode = cardCode;
    accept();
}

// Needs no card: it works on the bills alone and covers lines of any card type, because the
// earlier deduction may have been made with a card other than the one now shown.
void THY_JiCiCardDiKouDlg::btnCZClick()
{
    if (!AskConfirm(QStringLiteral("此操作将次卡抵扣项目恢复为未使用次卡抵扣前的状态,是否继续?")))
        return;
    try {
        const auto [in, params] = billsIn(VouCode, MergevouCode);
        QSqlQuery q = common::PubDM->AdoConn.run(
            QStringLiteral("SELECT d.kvouCode FROM SY_OrderDetail d WHERE d.vouCode IN (%1) AND %2 "
                           "AND EXISTS (SELECT 1 FROM HY_CardTypeKouCiXF k WHERE k.ItemCode = d.ItemCode)")
                .arg(in, QLatin1String(kOfferedLines)),
            params);
        // The line codes are collected first, so that no write runs while the query is still being
        // read.
        QStringList lines;
        while (q.next())
            lines << db::value::text(q.value(0));
        QStringList failed;
        for (const QString &line : std::as_const(lines)) {
            // Both kinds are set to 0, since a line does not tell here which card paid for it. If
            // the first write fails the second is not tried, and the line is listed once.
            if (!writeLine(line, QStringLiteral("JiCiNumber"), Money()) || !writeLine(line, QStringLiteral("ShiDuanNumber"), Money()))
                failed << line.trimmed();
        }
        if (!failed.isEmpty())
            ShowErrorBox(QStringLiteral("下单明细[") + failed.join(QStringLiteral(",")) + QStringLiteral("]抵扣数量保存失败!"));
    } catch (const db::DbError &e) {
        qCWarning(lcDeduction).noquote() << "reset failed:" << e.technical();
        ShowErrorBox(QStringLiteral("保存数据失败!"));
        return;
    }
    // An accepted dialog with an empty CardCode and a total of 0 is how a reset reaches the
    // caller; btnOKClick always leaves the code of the loaded card.
    CardCode.clear();
    KouCiTotal = 0;
    accept();
}

// F4 and F5 call the same handlers as the buttons, so the confirmation and the checks apply to the
// keys too. Returning true reports the key as handled; other keys go to the base dialog.
bool THY_JiCiCardDiKouDlg::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F4:
        btnCZClick();
        return true;
    case Qt::Key_F5:
        btnOKClick();
        return true;
    default:
        return TBaseDialog_frm::FormKeyDown(event);
    }
}

} // namespace workstation
