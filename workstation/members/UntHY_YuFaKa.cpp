/*
 * Lists pre-issued cards by the terms of a query frame, opens the dialog that pre-issues more, and
 * deletes cards not yet in use. RunQuery is the centre: it turns the query controls into SQL terms
 * with parameters and reloads the grid. The first showing, the frame's OK, the closing of the
 * dialog and a completed delete attempt all end in it, so the list follows the database.
 */
#include "UntHY_YuFaKa.h"

#include "PreIssueForms.h"
#include "UntHY_MemYFKDlg.h"

#include "common/DataGrid.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Errors.h"
#include "database/members/PreIssue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

namespace {

// Builds a tick box and a date edit in one row and hands both back through the pointer references,
// which lets the form's members be set while the layout is put together. The row belongs to
// parent.
QWidget *datedRow(QWidget *parent, QCheckBox *&tick, QDateEdit *&date, const char *tickName, const char *dateName)
{
    auto *row = new QWidget(parent);
    tick = new QCheckBox(row);
    tick->setObjectName(QString::fromLatin1(tickName));
    date = new QDateEdit(row);
    date->setObjectName(QString::fromLatin1(dateName));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tick);
    l->addWidget(date, 1);
    return row;
}

} // namespace

THY_YuFaKa::THY_YuFaKa(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_YuFaKa"));
    setWindowTitle(QStringLiteral("会员卡预售"));
    // This form uses the actShenHe action to open the pre-issue dialog, so its caption is changed
    // to match.
    actShenHe->setText(QStringLiteral("会卡预售"));
    MainData->setReportName(QStringLiteral("会卡预售"));
    MainData->addField(QStringLiteral("CreateDateTime"), common::FieldKind::DateTime);
    MainData->addField(QStringLiteral("shDate"), common::FieldKind::DateTime);

    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);

    cbxMemberType = new QComboBox(pnlGongYChaX);
    cbxMemberType->setObjectName(QStringLiteral("cbxMemberType"));
    // RunQuery sends the position in this list as the MemberType, 1 for "储值卡" up to 4 for "课时卡",
    // so the order is part of the query.
    cbxMemberType->addItems({QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"),
                             QStringLiteral("时段卡"), QStringLiteral("课时卡")});
    cbxCardStatus = new QComboBox(pnlGongYChaX);
    cbxCardStatus->setObjectName(QStringLiteral("cbxCardStatus"));
    // Here too the position is the value searched for: 1 is "预发" and 2 is "使用". The register panel
    // numbers its card states differently, with "使用" as 1 and "预发" as 4, so the two lists can't be
    // shared.
    cbxCardStatus->addItems({QStringLiteral("全部"), QStringLiteral("预发"), QStringLiteral("使用")});
    cbxCardStatus->setCurrentIndex(1);
    edtCardCode = new QLineEdit(pnlGongYChaX);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员类型"), cbxMemberType);
    form->addRow(QStringLiteral("卡状态"), cbxCardStatus);
    form->addRow(QStringLiteral("预发日期"), datedRow(pnlGongYChaX, chbxBeginDate, dtpBeginDate, "chbxBeginDate", "dtpBeginDate"));
    form->addRow(QStringLiteral("至"), datedRow(pnlGongYChaX, chbxEndDate, dtpEndDate, "chbxEndDate", "dtpEndDate"));
    form->addRow(QStringLiteral("预发卡号"), edtCardCode);
    form->addRow(QStringLiteral("预发用户"),
                 members::codeRow(pnlGongYChaX, edtDJYH, btnDJYH, edtDJYHM, "edtDJYH", "btnDJYH", "edtDJYHM"));
    form->addRow(QStringLiteral("卡类型"), members::cardTypeRow(pnlGongYChaX, edtCardType, btnCardType, edtCardTypeM));
    // The cast is unchecked and relies on the query frame having a vertical layout. The form rows
    // go in at the top, above what the frame already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Grows the frame to fit the new rows but doesn't let it become smaller than it was.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(btnDJYH, &QToolButton::clicked, this, &THY_YuFaKa::edtDJYHButtonClick);
    connect(btnCardType, &QToolButton::clicked, this, &THY_YuFaKa::edtCardTypeButtonClick);
}

void THY_YuFaKa::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    // Cards are added through the dialog and not by editing rows, so the insert, edit, cancel and
    // save actions are hidden; delete stays.
    HideActions({actInset, actEdit, actCancel, actSave, actFanShen});
}

void THY_YuFaKa::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // Taken from common::clock and not from QDate, so the default range follows the program's own
    // idea of today.
    const QDate today = common::clock::today();
    // The range opens on the current month so far: on 17 May it runs from 1 May to 17 May. With
    // the preset card state, the first list shows this month's cards that are still pre-issued.
    dtpBeginDate->setDate(QDate(today.year(), today.month(), 1));
    dtpEndDate->setDate(today);
    chbxBeginDate->setChecked(true);
    chbxEndDate->setChecked(true);
    RunQuery();
}

void THY_YuFaKa::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunQuery();
}

// Each control in use adds one term with one question mark and one parameter, in step. The
// parameters are matched by position, so a term and its value must be added together. Controls
// left at "全部", unticked or blank add nothing.
void THY_YuFaKa::RunQuery()
{
    QStringList where;
    db::Params params;
    if (cbxMemberType->currentIndex() > 0) {
        where << QStringLiteral("p.MemberType = ?");
        params << QString::number(cbxMemberType->currentIndex());
    }
    if (cbxCardStatus->currentIndex() > 0) {
        where << QStringLiteral("p.CardStatus = ?");
        params << QString::number(cbxCardStatus->currentIndex());
    }
    // The dates bound the time of pre-issue by whole days: from the first day's midnight to
    // the midnight after the last.
    if (chbxBeginDate->isChecked()) {
        where << QStringLiteral("p.CreateDateTime >= ?");
        params << QDateTime(dtpBeginDate->date(), QTime(0, 0));
    }
    if (chbxEndDate->isChecked()) {
        where << QStringLiteral("p.CreateDateTime < ?");
        // With an end date of 31 May the bound is 1 June 00:00, so a card made at 23:59 on 31 May
        // is still found.
        params << QDateTime(dtpEndDate->date().addDays(1), QTime(0, 0));
    }
    // These match the whole value, so part of a card number finds nothing. Outer blanks are
    // trimmed, and a box of blanks adds no term.
    const std::pair<QLineEdit *, const char *> equal[] = {
        {edtCardCode, "p.CardCode = ?"}, {edtDJYH, "p.CreateUser = ?"}, {edtCardType, "p.CardTypeCode = ?"}};
    for (const auto &[box, term] : equal) {
        if (const QString text = box->text().trimmed(); !text.isEmpty()) {
            where << QString::fromLatin1(term);
            params << text;
        }
    }
    members::listPreIssuedCards(*MainData, *cxgrdMain, where, params, true);
    // Hidden after each run, including the reloads that didn't start from the frame.
    pnlGongYChaX->hide();
}

void THY_YuFaKa::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    // The form is passed as owner, but the unique_ptr deletes the dialog first, and a deleted
    // QObject leaves its parent, so it isn't deleted twice.
    std::unique_ptr<THY_MemYFKDlg> dialog(createForm<THY_MemYFKDlg>(this));
    common::execModal(*dialog);
    // The dialog is destroyed before the list is read again. Its result isn't looked at: the list
    // is reloaded even after a cancel.
    dialog.reset();
    RunQuery();
}

// Checks the card twice. The listed row may be out of date, so its state only spares the user a
// useless question; the result of deletePreIssuedCard decides.
void THY_YuFaKa::actDeleteExecute()
{
    if (!MainData->isActive() || MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    // The row is taken before the question, so the card deleted is the one that was current when
    // the user asked.
    const common::Record row = MainData->current();
    // "2" is the value searched for as "使用" in cbxCardStatus.
    if (row.text(QStringLiteral("CardStatus")).trimmed() == QLatin1String("2")) {
        ShowWarningBox(QStringLiteral("此卡已使用,不允许再删除!"));
        return;
    }
    if (!AskConfirm2(QStringLiteral("是否删除此数据？")))
        return;
    bool deleted = false;
    try {
        // Only while still in stock: a register at another desk may have taken it up since.
        deleted = db::members::deletePreIssuedCard(common::PubDM->AdoConn, row.text(QStringLiteral("ChipCode")),
                                                   common::PubDM->LoginUserId(), windowTitle());
    } catch (const db::DbError &e) {
        qWarning().noquote() << "pre-issued card not deleted:" << e.technical();
        ShowErrorBox(QStringLiteral("删除失败!"));
        // After a database error the list stays as it was; the other outcomes of the attempt
        // reload it.
        return;
    }
    // False without an exception means the card was no longer there to delete as pre-issued. The
    // reload below then shows its present state.
    if (!deleted)
        ShowWarningBox(QStringLiteral("此卡已使用,不允许再删除!"));
    RunQuery();
}

void THY_YuFaKa::edtCardTypeButtonClick()
{
    // Fills the code and name boxes; RunQuery reads only the code, and the list changes once OK is
    // pressed.
    members::pickCardType(*this, false, edtCardType, edtCardTypeM);
}

void THY_YuFaKa::edtDJYHButtonClick()
{
    try {
        if (SelectFromSQL(QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID"),
                          {QStringLiteral("用户ID"), QStringLiteral("用户名称")}, {0, 1})) {
            // The ID is trimmed because RunQuery compares it for equality. The name beside it is
            // for display and takes no part in the search.
            edtDJYH->setText(SelectResult.value(0).toString().trimmed());
            edtDJYHM->setText(SelectResult.value(1).toString());
        }
    } catch (const db::DbError &e) {
        qWarning().noquote() << "users not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

} // namespace workstation
