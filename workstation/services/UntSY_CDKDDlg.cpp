/*
 * Takes the input for opening a venue bill, checks it and hands it to db::venues::openVenue.
 * FormShow fills in the venue, its billing item and the two times, which come from the current row
 * of BookingData in mode "YDKC" and from the clock otherwise. btnOKClick then runs its checks in a
 * fixed order and stops at the first refusal with the dialog still open; only a successful opening
 * sets OpenedVouCode and accepts. The caller must set ChangDiCode, and for a booking also Mode and
 * BookingData, before the dialog is shown.
 */
#include "UntSY_CDKDDlg.h"

#include "CoachingBoxes.h"
#include "DeskCardLookup.h"
#include "common/DataSet.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/services/VenueDesk.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Application.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcVenueOpening, "zur.services.venueopening")

namespace workstation {

namespace value = db::value;
using services::coaching::lineBox;
// A pointer rather than a using-declaration, because the helper goes by another name here.
constexpr auto button = &services::coaching::pushButton;
using members::refuseInput;

TSY_CDKDDlg::TSY_CDKDDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_CDKDDlg"));
    setWindowTitle(QStringLiteral("场地开单"));
    resize(620, 360);

    edtCardCode = lineBox(pnlMain, "edtCardCode");
    keepOwnEnter(edtCardCode);
    btnReadCard = button(pnlMain, "btnReadCard", "读卡");
    btnReadCard->setToolTip(QStringLiteral("读卡"));
    edtMemberName = lineBox(pnlMain, "edtMemberName", true);
    edtCardYuE = lineBox(pnlMain, "edtCardYuE", true);
    edtCardTypeName = lineBox(pnlMain, "edtCardTypeName", true);
    imgPhoto = new QLabel(pnlMain);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFixedSize(120, 150);
    imgPhoto->setFrameShape(QFrame::Box);
    edtSPH = lineBox(pnlMain, "edtSPH");
    btnSPH = button(pnlMain, "btnSPH", "...");
    edtCWG = lineBox(pnlMain, "edtCWG");
    btnCWG = button(pnlMain, "btnCWG", "...");
    edtCDH = lineBox(pnlMain, "edtCDH", true);
    edtBDXM = lineBox(pnlMain, "edtBDXM", true);
    edtBDXM->setEnabled(false);
    edtBDXMName = lineBox(pnlMain, "edtBDXMName", true);
    edtBeginTime = lineBox(pnlMain, "edtBeginTime");
    edtBeginTime->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:NN"));
    edtEndTime = lineBox(pnlMain, "edtEndTime");
    edtEndTime->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:NN"));
    edtXSS = lineBox(pnlMain, "edtXSS");

    auto *grid = new QGridLayout;
    // Puts caption, box and an optional third widget into one grid row. It captures locals by
    // reference, so it must not outlive the constructor.
    const auto row = [&](int r, const char *caption, QWidget *box, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), pnlMain), r, 0);
        grid->addWidget(box, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
    };
    row(0, "会员卡号", edtCardCode, btnReadCard);
    row(1, "会员姓名", edtMemberName);
    row(2, "卡余额", edtCardYuE);
    row(3, "卡类型", edtCardTypeName);
    row(4, "手牌号", edtSPH, btnSPH);
    row(5, "储物柜", edtCWG, btnCWG);
    row(6, "场地号", edtCDH);
    row(7, "场地项目", edtBDXM, edtBDXMName);
    row(8, "开场时间", edtBeginTime);
    row(9, "预离时间", edtEndTime);
    row(10, "小时数", edtXSS);
    auto *layout = new QHBoxLayout(pnlMain);
    layout->addLayout(grid, 1);
    layout->addWidget(imgPhoto, 0, Qt::AlignTop);

    // MemberName, CardTypeName and CardYuE are requested here because onAccepted reads them back
    // from the card record, there without the table prefix.
    cardBox = services::deskCardBox(this, edtCardCode, btnReadCard,
                                    {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"),
                                     QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE")},
                                    {}, {}, services::venueCardWording());
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardYuE->setText(card.text(QStringLiteral("CardYuE")));
        edtCardTypeName->setText(card.text(QStringLiteral("CardTypeName")));
        entry::PlayEntrySound(QStringLiteral("Success"));
        entry::ShowMemberPhoto(imgPhoto, card.text(QStringLiteral("CardCode")).trimmed());
    };
    // Empties what onAccepted filled, so no name, balance or photo of an earlier card stays on
    // screen.
    cardBox->onCleared = [this] {
        entry::PlayEntrySound(QStringLiteral("Faile"));
        for (QLineEdit *e : {edtMemberName, edtCardYuE, edtCardTypeName})
            e->clear();
        imgPhoto->clear();
    };

    connect(btnOK, &QPushButton::clicked, this, &TSY_CDKDDlg::btnOKClick);
    connect(btnSPH, &QPushButton::clicked, this, &TSY_CDKDDlg::edtSPHButtonClick);
    connect(btnCWG, &QPushButton::clicked, this, &TSY_CDKDDlg::edtCWGButtonClick);
    // textChanged also fires when code sets the text, so hours set by a program move the leave
    // time just as typed ones do.
    connect(edtXSS, &QLineEdit::textChanged, this, &TSY_CDKDDlg::edtXSSChange);
}

// An empty result means a plain opening. The tests run left to right, so BookingData is checked
// for null before it is used. btnOKClick passes the result both to the clash query and to the
// opening.
QString TSY_CDKDDlg::bookingCode() const
{
    if (Mode != u"YDKC" || !BookingData || !BookingData->isActive() || BookingData->isEmpty())
        return QString();
    return BookingData->current().text(QStringLiteral("vouCode")).trimmed();
}

void TSY_CDKDDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    cardBox->setUp();
    edtCDH->setText(ChangDiCode);
    // The outer join keeps the venue's row when its item is not found: the code is shown and the
    // name stays blank. The result of RunReported is ignored on purpose of order: the times below
    // are filled in even when this query fails.
    RunReported([&] {
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT c.ItemCode, i.ItemName FROM Bas_ChangDi c "
                                                                "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = c.ItemCode "
                                                                "WHERE c.ChangDiCode = ?"),
                                                 {ChangDiCode});
        if (q.next()) {
            edtBDXM->setText(value::trimmed(q.value(0)));
            edtBDXMName->setText(value::trimmed(q.value(1)));
        }
    });
    // The same condition as in bookingCode(), so the times shown and the booking code used at OK
    // belong to the same case. The data set must stay on its row while the dialog is open.
    if (Mode == u"YDKC" && BookingData && BookingData->isActive() && !BookingData->isEmpty()) {
        const common::Record booking = BookingData->current();
        edtBeginTime->setText(db::venues::minuteText(booking.dateTime(QStringLiteral("BegDateTime"))));
        edtEndTime->setText(db::venues::minuteText(booking.dateTime(QStringLiteral("EndDateTime"))));
    } else {
        // Both times derive from one reading of the clock, so a minute that turns over between the
        // two lines cannot shift them against each other.
        const QDateTime now = db::venues::toMinute(common::clock::now());
        edtBeginTime->setText(db::venues::minuteText(now));
        edtEndTime->setText(db::venues::minuteText(db::venues::leaveAfterHours(now, 1)));
    }
    edtXSS->setFocus();
}

void TSY_CDKDDlg::LookupOpeningCard(const QString &code)
{
    cardBox->lookup(code);
}

void TSY_CDKDDlg::edtSPHButtonClick()
{
    RunReported([&] {
        // Only wristbands with Status 'KX' are offered. The code in column 0 goes into the box,
        // not the name, and when nothing is selected the box keeps its text.
        if (SelectFromSQL(QStringLiteral("SELECT ShouPaiCode, ShouPaiName FROM Bas_ShouPai WHERE Status = 'KX' ORDER BY OrderID, ShouPaiCode"),
                          {QStringLiteral("手牌编码"), QStringLiteral("手牌名称")}, {0, 1}))
            edtSPH->setText(SelectResult.value(0).toString());
    });
}

void TSY_CDKDDlg::edtCWGButtonClick()
{
    RunReported([&] {
        if (SelectFromSQL(QStringLiteral("SELECT ChuWuGuiCode, ChuWuGuiName FROM Bas_ChuWuGui WHERE Status = 'KX' "
                                         "ORDER BY OrderID, ChuWuGuiCode"),
                          {QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}, {0, 1}))
            edtCWG->setText(SelectResult.value(0).toString());
    });
}

// An empty box needs no check. A failed query and a refusal both return false, and FormKeyDown
// then swallows the Enter; the refusal also moves the focus to the locker box, since Enter may
// have been pressed in the venue or item box.
bool TSY_CDKDDlg::edtCWGKeyDown()
{
    const QString code = edtCWG->text().trimmed();
    if (code.isEmpty())
        return true;
    QString refusal;
    if (!RunReported([&] { refusal = db::venues::lockerEnterRefusal(common::PubDM->AdoConn, code); }))
        return false;
    if (refusal.isEmpty())
        return true;
    ShowErrorBox(refusal);
    edtCWG->setFocus();
    return false;
}

void TSY_CDKDDlg::edtXSSChange()
{
    bool number = false;
    const double hours = edtXSS->text().trimmed().toDouble(&number);
    if (!number || !(hours > 0))
        return;
    // Counts from the begin time in the box at this moment; changing the begin time alone does not
    // come through here.
    edtEndTime->setText(db::venues::minuteText(db::venues::leaveAfterHours(db::venues::parseMoment(edtBeginTime->text()), hours)));
}

bool TSY_CDKDDlg::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        btnOKClick();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = QApplication::focusWidget();
        // The focus tests come first, so the locker query runs only for Enter in one of these
        // three boxes. When the check passes, Enter still goes on to the base class.
        if ((focus == edtCWG || focus == edtCDH || focus == edtBDXM) && !edtCWGKeyDown())
            return true;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

void TSY_CDKDDlg::btnOKClick()
{
    const db::Database &db = common::PubDM->AdoConn;
    if (edtCDH->text().trimmed().isEmpty()) {
        refuseInput(edtCDH, QStringLiteral("请输入场地号!"));
        return;
    }
    std::optional<db::venues::Card> card;
    if (cardBox->hasCard()) {
        const db::members::PointsCard c = cardBox->pointsCard();
        // The card was read earlier. If the box text has changed since, the bill would go to a
        // card other than the one on screen, so the opening is refused.
        if (!cardBox->boxShowsCard()) {
            refuseInput(edtCardCode, QStringLiteral("会员卡号[") + c.cardCode + QStringLiteral("]已更改,请查证!"), true);
            return;
        }
        card = db::venues::Card{c.cardCode, c.memberType, c.cardTypeCode};
    }
    db::venues::VenueOpening opening;
    opening.venue = edtCDH->text().trimmed();
    opening.card = card;
    opening.locker = edtCWG->text().trimmed();
    opening.itemCode = edtBDXM->text().trimmed();
    opening.bookingCode = bookingCode();
    const QString wristbandText = edtSPH->text().trimmed();
    // Filled inside the lambda and judged after it, which keeps a query that failed (RunReported
    // returns false) apart from a check that ran and said no.
    QString refusal;
    QWidget *refusedBox = nullptr;
    if (!RunReported([&] {
            if (!wristbandText.isEmpty()) {
                const db::venues::WristbandCheck band = db::venues::checkWristband(db, wristbandText);
                if (!band.message.isEmpty()) {
                    refusal = band.message;
                    refusedBox = edtSPH;
                    // Leaves the lambda only: the locker check is skipped and the refusal is shown
                    // below.
                    return;
                }
                // The code returned by the check goes into the opening, not the text that was
                // typed.
                opening.wristband = band.code;
            }
            if (!opening.locker.isEmpty()) {
                refusal = db::venues::checkLocker(db, opening.locker);
                refusedBox = edtCWG;
            }
        }))
        return;
    if (!refusal.isEmpty()) {
        refuseInput(refusedBox, refusal, true);
        return;
    }
    // Blank text is tested before parsing, so an empty box and a badly written time get different
    // messages; the leave time is handled the same way.
    if (edtBeginTime->text().trimmed().isEmpty()) {
        refuseInput(edtBeginTime, QStringLiteral("请输入开场时间!"));
        return;
    }
    opening.begin = db::venues::parseMoment(edtBeginTime->text());
    if (!opening.begin.isValid()) {
        refuseInput(edtBeginTime, QStringLiteral("开场时间格式有误!"));
        return;
    }
    if (edtEndTime->text().trimmed().isEmpty()) {
        refuseInput(edtEndTime, QStringLiteral("请输入预离时间!"));
        return;
    }
    opening.end = db::venues::parseMoment(edtEndTime->text());
    if (!opening.end.isValid()) {
        refuseInput(edtEndTime, QStringLiteral("预离时间格式有误!"));
        return;
    }
    // Compared in whole minutes, with equality allowed: for a begin of 10:00, a leave time of
    // 10:00 passes and 09:59 is refused.
    if (db::venues::toMinute(opening.end) < db::venues::toMinute(opening.begin)) {
        refuseInput(edtEndTime, QStringLiteral("预离时间不能小于开场时间!"));
        return;
    }
    std::optional<db::venues::Booking> clash;
    // Asks about the begin moment only; the leave time is not part of the question. A booking
    // found here ends the attempt without offering a choice.
    if (!RunReported([&] { clash = db::venues::runningBooking(db, opening.venue, opening.begin, opening.bookingCode); }))
        return;
    if (clash) {
        ShowInfoBox(db::venues::openingClashMessage(*clash));
        return;
    }
    // The shift and workstation name come from the business day; a failure refuses the opening.
    bool dayKnown = false;
    // Stops both on an exception and on a plain false. It has to come before openVenue, whose
    // arguments read MachineName and the shift code.
    if (!RunReported([&] { dayKnown = InitBusinessDay(); }) || !dayKnown)
        return;
    const common::Record local = common::PubDM->qrySys_LocalConfig->current();
    opening.storeCode = local.text(QStringLiteral("storeCode")).trimmed();
    opening.storeSpaceCode = local.text(QStringLiteral("StoreSpaceCode")).trimmed();

    db::venues::OpeningResult result;
    // Caught here instead of through RunReported, so that the details go to the log and the
    // operator sees one fixed message. The input stays in the dialog.
    try {
        result = db::venues::openVenue(db, {MachineName, ShiftCodeToWrite(), common::PubDM->LoginUserId()}, opening,
                                   common::clock::now());
    } catch (const std::exception &e) {
        qCWarning(lcVenueOpening).noquote() << "opening failed:" << e.what();
        ShowErrorBox(QStringLiteral("开单失败!"));
        return;
    }
    // Only Opened leaves the switch; the other two outcomes return with OpenedVouCode unchanged.
    switch (result.outcome) {
    case db::venues::OpeningResult::Outcome::LineFailed:
        ShowErrorBox(QStringLiteral("绑定下单失败!"));
        return;
    case db::venues::OpeningResult::Outcome::Refused:
        ShowInfoBox(result.message);
        return;
    case db::venues::OpeningResult::Outcome::Opened:
        break;
    }
    // Set before accept(), so a caller that sees the dialog accepted finds the bill code in place.
    OpenedVouCode = result.bill;
    accept();
}

} // namespace workstation
