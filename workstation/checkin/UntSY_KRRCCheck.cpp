/*
 * Shows one member card to the desk at entry and collects what its kind needs: a fee item, a
 * number of counts, or a plain confirmation. FormShow looks the card up and keeps its kind,
 * balance, counts and overdraft in members, and btnOKClick decides from those copies without
 * reading the card again. The caller sets CardCode and the proposed item before the show, then
 * reads Accepted and the chosen values afterwards. A second dialog shows the family photos from
 * the row that FormShow opened.
 */
#include "UntSY_KRRCCheck.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/desk/EntryChecks.h"
#include "workstation/billing/MemberHintPanel.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/PictureSlot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

TFrmSY_KRRCCheck::TFrmSY_KRRCCheck(QWidget *owner) : TEntryDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmSY_KRRCCheck"));
    // A placeholder title; FormShow replaces the whole text once the card's kind is known.
    setWindowTitle(QStringLiteral("刷卡入场 - %s"));
    auto *layout = new QVBoxLayout(pnlMain);
    pnlMember = new MemberHintPanel(pnlMain);
    pnlMember->btnCancel->hide();
    pnlMember->setFrameShape(QFrame::NoFrame);
    layout->addWidget(pnlMember);

    // The item, name and price boxes are read-only, so their text comes from FormShow or from the
    // picker. btnOKClick depends on this when it reads the price back out of edtPrice.
    pnlFee = new QWidget(pnlMain);
    pnlFee->setObjectName(QStringLiteral("pnlFee"));
    auto *fee = new QHBoxLayout(pnlFee);
    fee->setContentsMargins(0, 0, 0, 0);
    fee->addWidget(new QLabel(QStringLiteral("扣费项目"), pnlFee));
    edtXMMC = new QLineEdit(pnlFee);
    edtXMMC->setObjectName(QStringLiteral("edtXMMC"));
    edtXMMC->setReadOnly(true);
    fee->addWidget(edtXMMC);
    btnXMMC = new QToolButton(pnlFee);
    btnXMMC->setObjectName(QStringLiteral("btnXMMC"));
    btnXMMC->setText(QStringLiteral("..."));
    fee->addWidget(btnXMMC);
    edtItemName = new QLineEdit(pnlFee);
    edtItemName->setObjectName(QStringLiteral("edtItemName"));
    edtItemName->setReadOnly(true);
    fee->addWidget(edtItemName, 1);
    edtPrice = new QLineEdit(pnlFee);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    edtPrice->setReadOnly(true);
    fee->addWidget(edtPrice);
    layout->addWidget(pnlFee);

    // Count cards and time-period cards share this row. FormShow shows the count widgets for the
    // first and the photo button for the second.
    pnlCount = new QWidget(pnlMain);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    auto *count = new QHBoxLayout(pnlCount);
    count->setContentsMargins(0, 0, 0, 0);
    lblCardTimeCaption = new QLabel(QStringLiteral("卡余次"), pnlCount);
    count->addWidget(lblCardTimeCaption);
    lblCardTime = new QLabel(pnlCount);
    lblCardTime->setObjectName(QStringLiteral("lblCardTime"));
    count->addWidget(lblCardTime);
    lblDeductCaption = new QLabel(QStringLiteral("扣减次数"), pnlCount);
    count->addWidget(lblDeductCaption);
    edtDeductCount = new QLineEdit(pnlCount);
    edtDeductCount->setObjectName(QStringLiteral("edtDeductCount"));
    // The range lets a minus sign through, so btnOKClick has to test the sign itself: -3 can be
    // typed here but is refused there.
    edtDeductCount->setValidator(new QIntValidator(-9999, 9999, edtDeductCount));
    count->addWidget(edtDeductCount);
    btnSubPhoto = new QPushButton(QStringLiteral("家庭成员"), pnlCount);
    btnSubPhoto->setObjectName(QStringLiteral("btnSubPhoto"));
    count->addWidget(btnSubPhoto);
    count->addStretch();
    layout->addWidget(pnlCount);

    qryPhoto = new common::DataSet(this);
    qryPhoto->setObjectName(QStringLiteral("qryPhoto"));
    qryPhoto->setReadOnly(true);

    connect(btnOK, &QPushButton::clicked, this, &TFrmSY_KRRCCheck::btnOKClick);
    connect(btnXMMC, &QToolButton::clicked, this, &TFrmSY_KRRCCheck::edtXMMCButtonClick);
    connect(btnSubPhoto, &QPushButton::clicked, this, &TFrmSY_KRRCCheck::btnSubPhotoClick);
}

void TFrmSY_KRRCCheck::FormShow()
{
    TEntryDialog_frm::FormShow();
    // Reset before the lookup, so a dialog shown a second time does not still carry the "y" of the
    // earlier card.
    Accepted = QStringLiteral("n");
    const db::Database &db = common::PubDM->AdoConn;
    std::optional<db::checkin::EntryCard> card;
    RunReported([&] {
        card = db::checkin::findEntryCard(db, CardCode);
        // Leaves the lambda only; FormShow goes on below with an empty card.
        if (!card)
            return;
        pnlMember->showCard(db, card->cardCode);
        pnlMember->show();
        qryPhoto->close();
        // The photo row is looked up with the code of the card found, because CardCode may hold a
        // chip number instead.
        qryPhoto->setQuery(db, QStringLiteral("SELECT * FROM HY_Photo WHERE CardCode = ?"), {card->cardCode});
        qryPhoto->open();
    });
    m_kind = card ? card->memberType : QString();
    if (card) {
        m_balance = card->balance;
        m_cardTime = card->time;
        m_overdraft = card->overdraft;
        m_overdraftAllowed = card->overdraftAllowed;
    }
    QString title;
    if (m_kind == u"1") {
        title = QStringLiteral("储值卡扣费");
        // The caller's item is only a proposal at this point; the picker can replace it before OK.
        edtXMMC->setText(ItemCode);
        edtItemName->setText(ItemName);
        edtPrice->setText(Price.toPlain());
        pnlFee->show();
        pnlCount->hide();
        edtXMMC->setFocus();
    } else if (m_kind == u"2") {
        title = QStringLiteral("计次卡扣减");
        pnlFee->hide();
        pnlCount->show();
        // Shown one by one because the time-period branch hides them, and the dialog may be shown
        // again for another kind. The casts give the braced list a single element type, which the
        // loop needs.
        for (QWidget *w : {static_cast<QWidget *>(lblCardTimeCaption), static_cast<QWidget *>(lblCardTime),
                           static_cast<QWidget *>(lblDeductCaption), static_cast<QWidget *>(edtDeductCount)})
            w->show();
        btnSubPhoto->hide();
        lblCardTime->setText(m_cardTime.toPlain());
        edtDeductCount->clear();
        edtDeductCount->setFocus();
    } else {
        title = QStringLiteral("时段卡验证");
        pnlFee->hide();
        pnlCount->show();
        // The row itself stays visible for the photo button, so the count widgets are hidden
        // singly.
        for (QWidget *w : {static_cast<QWidget *>(lblCardTimeCaption), static_cast<QWidget *>(lblCardTime),
                           static_cast<QWidget *>(lblDeductCaption), static_cast<QWidget *>(edtDeductCount)})
            w->hide();
        btnSubPhoto->show();
        btnOK->setFocus();
    }
    setWindowTitle(QStringLiteral("刷卡入场 - %1").arg(title));
}

void TFrmSY_KRRCCheck::edtXMMCButtonClick()
{
    RunReported([this] {
        // Items marked "y" in isJRKC or isPriceRule are left out; a null mark counts as "n" and
        // keeps the item in the list.
        if (!SelectFromSQL(QStringLiteral("SELECT d.ItemCode, d.ItemName, u.UnitName, d.price FROM Sp_ItemDetail d "
                                          "LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
                                          "WHERE COALESCE(d.isJRKC, 'n') <> 'y' AND COALESCE(d.isPriceRule, 'n') <> 'y' "
                                          "ORDER BY d.OrderID, d.ItemCode"),
                           {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("单价")},
                           {0, 1, 2, 3}))
            return;
        // Only the boxes change here. ItemCode, ItemName and Price keep the caller's values until
        // btnOKClick accepts, so closing the dialog without OK leaves them as they were.
        edtXMMC->setText(db::value::text(SelectResult.value(0)));
        edtItemName->setText(db::value::text(SelectResult.value(1)));
        edtPrice->setText(db::value::money(SelectResult.value(3)).toPlain());
    });
}

// Checks the input by card kind and writes the out fields only after the checks pass. Each refusal
// returns with the focus back in the box concerned and Accepted still "n"; a time-period card has
// no input and goes straight to the end.
void TFrmSY_KRRCCheck::btnOKClick()
{
    if (m_kind == u"1") {
        if (edtXMMC->text().trimmed().isEmpty()) {
            ShowHintBox(QStringLiteral("请选择扣费项目!"));
            return edtXMMC->setFocus();
        }
        const db::Money price = db::Money::parse(edtPrice->text().trimmed()).value_or(db::Money());
        // A scratch card with just the balance and the overdraft fields, filled from what FormShow
        // stored, so that the decision is made by the shared balanceCovers rule and not by a
        // second one here.
        db::checkin::EntryCard card;
        card.balance = m_balance;
        card.overdraftAllowed = m_overdraftAllowed;
        card.overdraft = m_overdraft;
        if (!db::checkin::balanceCovers(card, price)) {
            ShowInfoBox(QStringLiteral("卡中余额[") + m_balance.toPlain() + QStringLiteral("]不足入场费用[") + edtPrice->text()
                        + QStringLiteral("], 请及时充值!"));
            return edtXMMC->setFocus();
        }
        ItemCode = edtXMMC->text().trimmed();
        ItemName = edtItemName->text();
        Price = price;
    } else if (m_kind == u"2") {
        const QString typed = edtDeductCount->text().trimmed();
        if (typed.isEmpty()) {
            ShowHintBox(QStringLiteral("请输入扣减次数!"));
            return edtDeductCount->setFocus();
        }
        bool ok = false;
        const int count = typed.toInt(&ok);
        // Zero passes as a valid count. A lone "-" fails the conversion and a negative number
        // fails the second test.
        if (!ok || count < 0) {
            ShowHintBox(QStringLiteral("请输入有效的扣减次数!"));
            return edtDeductCount->setFocus();
        }
        // Deducting everything that is left is allowed: with 5 counts on the card, 5 passes and 6
        // is refused.
        if (db::Money::fromWhole(count) > m_cardTime) {
            ShowHintBox(QStringLiteral("卡余次[") + m_cardTime.toPlain() + QStringLiteral("]不足扣减次数[") + typed
                        + QStringLiteral("],请先充值!"));
            return edtDeductCount->setFocus();
        }
        DeductCount = count;
    }
    Accepted = QStringLiteral("y");
    accept();
}

void TFrmSY_KRRCCheck::btnSubPhotoClick()
{
    TFrmSY_SubPhotoCheckDlg photos(this);
    photos.ensureCreated();
    // The photo dialog borrows the data set; it stays owned by this dialog, which outlives the
    // modal call.
    photos.PhotoData = qryPhoto;
    common::execModal(photos);
}

// ---- family photos ----

TFrmSY_SubPhotoCheckDlg::TFrmSY_SubPhotoCheckDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmSY_SubPhotoCheckDlg"));
    setWindowTitle(QStringLiteral("家庭成员 - 照片验证"));
    auto *grid = new QGridLayout(pnlMain);
    // Fills the grid row by row, two photos to a row: i = 2 gives imgSub3 in row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        imgSub[i] = new QLabel(pnlMain);
        imgSub[i]->setObjectName(QStringLiteral("imgSub%1").arg(i + 1));
        imgSub[i]->setFixedSize(160, 200);
        imgSub[i]->setFrameShape(QFrame::Box);
        grid->addWidget(imgSub[i], i / 2, i % 2);
    }
    btnCancel->hide();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the row again at each show and passes every slot a value, with an empty array where there
// is no row or no such field. A null or closed PhotoData is therefore accepted.
void TFrmSY_SubPhotoCheckDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // The order of the tests matters: the pointer first, then the open state, then the row count.
    const bool hasRow = PhotoData && PhotoData->isActive() && !PhotoData->isEmpty();
    for (int i = 0; i < 4; ++i) {
        PictureSlot slot(imgSub[i]);
        const QString field = QStringLiteral("SubPhoto%1").arg(i + 1);
        slot.showStored(hasRow && PhotoData->hasField(field) ? PhotoData->current().value(field).toByteArray() : QByteArray());
    }
}

} // namespace workstation
