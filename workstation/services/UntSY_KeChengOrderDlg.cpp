/*
 * Books one member card into one class and shows the cards already booked there. The caller sets
 * the class fields first, and FormShow uses them for the title and the list. Typed, picked or read
 * codes go to cardBox, whose callbacks fill or clear the name and card type. btnOKClick checks the
 * card held there, looks for an existing booking, makes sure of the business day and only then
 * stores the new one. A refusal or failure leaves the dialog open; a stored booking accepts it,
 * which tells the caller to reload.
 */
#include "UntSY_KeChengOrderDlg.h"

#include "CoachingBoxes.h"
#include "DeskCardLookup.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Courses.h"
#include "workstation/shell/Application.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCourseBooking, "zur.services.coursebooking")

namespace workstation {

namespace coaching = services::coaching;

TSY_KeChengOrderDlg::TSY_KeChengOrderDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_KeChengOrderDlg"));
    auto *upper = new QGroupBox(QStringLiteral("已成功预约的会员信息"), pnlMain);
    qryOrdered = new common::DataSet(this);
    qryOrdered->setObjectName(QStringLiteral("qryOrdered"));
    cxgrdOrdered = new common::DataGrid(upper);
    cxgrdOrdered->setObjectName(QStringLiteral("cxgrdOrdered"));
    (new QVBoxLayout(upper))->addWidget(cxgrdOrdered);
    (new common::FieldBinder(qryOrdered, this))->bind(cxgrdOrdered);
    cxgrdOrdered->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));

    auto *lower = new QGroupBox(QStringLiteral("本次预约的会员信息"), pnlMain);
    edtCardCode = coaching::lineBox(lower, "edtCardCode");
    keepOwnEnter(edtCardCode); // Enter looks the card up
    btnFindCard = new QToolButton(lower);
    btnFindCard->setObjectName(QStringLiteral("btnFindCard"));
    btnFindCard->setText(QStringLiteral("..."));
    btnReadCard = new QPushButton(QStringLiteral("读卡"), lower);
    btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    btnReadCard->setAutoDefault(false);
    edtMemberName = coaching::lineBox(lower, "edtMemberName", true);
    edtCardTypeName = coaching::lineBox(lower, "edtCardTypeName", true);
    memMemo = new QPlainTextEdit(lower);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->setMaximumHeight(60);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode);
    cardRow->addWidget(btnFindCard);
    cardRow->addWidget(btnReadCard);
    auto *form = new QFormLayout(lower);
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    form->addRow(QStringLiteral("会员姓名"), edtMemberName);
    form->addRow(QStringLiteral("卡类型"), edtCardTypeName);
    form->addRow(QStringLiteral("备注"), memMemo);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(upper, 1);
    layout->addWidget(lower);
    resize(620, 520);

    // The extra columns are wanted in two places: onAccepted shows the member name and card type
    // name, and btnOKClick stores the card type code with the booking.
    cardBox = services::deskCardBox(this, edtCardCode, btnReadCard,
                                    {QStringLiteral("a.MemberName"), QStringLiteral("a.CardTypeCode"),
                                     QStringLiteral("b.CardTypeName")});
    // Focus moves on to the booking button, so a card that was found can be booked from the
    // keyboard straight away.
    cardBox->onAccepted = [this] {
        const common::Record card = cardBox->card();
        edtMemberName->setText(card.text(QStringLiteral("MemberName")));
        edtCardTypeName->setText(card.text(QStringLiteral("CardTypeName")));
        btnOK->setFocus();
    };
    // Both boxes are read-only output of the card held, so they are emptied with it and don't go
    // on describing a card that is gone.
    cardBox->onCleared = [this] {
        edtMemberName->clear();
        edtCardTypeName->clear();
    };
    connect(btnOK, &QPushButton::clicked, this, &TSY_KeChengOrderDlg::btnOKClick);
    connect(btnFindCard, &QToolButton::clicked, this, &TSY_KeChengOrderDlg::btnFindCardClick);
}

void TSY_KeChengOrderDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // The three texts go into a single arg call, so a percent sign inside an hour or course name
    // isn't taken for another placeholder.
    setWindowTitle(QStringLiteral("预约信息 - 日期: [%1]  课时：[%2] 课程：[%3]")
                       .arg(CourseDate.toString(QStringLiteral("yyyy-MM-dd")), HourName, CourseName));
    cardBox->setUp();
    RunReported([this] { loadOrdered(); });
    edtCardCode->setFocus();
}

void TSY_KeChengOrderDlg::loadOrdered()
{
    // The left joins keep a booking whose card has no member or card type row; its name columns
    // are then empty. Status '2' is a cancelled booking, so cancelled ones are neither listed nor
    // counted in the summary row.
    qryOrdered->setQuery(common::PubDM->AdoConn,
                         QStringLiteral("SELECT o.vouCode, o.CardCode, m.MemberName, m.Mobile, t.CardTypeName "
                                        "FROM SY_CourseOrder o LEFT JOIN HY_Member m ON m.CardCode = o.CardCode "
                                        "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                                        "WHERE o.vouDate = ? AND o.HourCode = ? AND o.CourseCode = ? AND o.Status <> '2' "
                                        "ORDER BY o.vouCode"),
                         {CourseDate, HourCode, CourseCode});
    qryOrdered->open();
    qryOrdered->setLabels({{"vouCode", "预约单号"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                           {"Mobile", "手机号码"}, {"CardTypeName", "卡类型"}});
}

void TSY_KeChengOrderDlg::LookupMemberCard(const QString &code)
{
    cardBox->lookup(code.trimmed());
}

void TSY_KeChengOrderDlg::btnFindCardClick()
{
    // When nothing is picked the box keeps its text and that text is looked up, so the button also
    // serves a code typed by hand.
    QString card, name;
    if (coaching::pickMember(this, card, name))
        edtCardCode->setText(card);
    LookupMemberCard(edtCardCode->text());
}

// Leaves the old code selected, so that the next one typed replaces it. The result is false on
// every path, which lets a caller refuse and return in one statement.
bool TSY_KeChengOrderDlg::refuseCard(const QString &text)
{
    ShowWarningBox(text);
    edtCardCode->setFocus();
    edtCardCode->selectAll();
    return false;
}

void TSY_KeChengOrderDlg::btnOKClick()
{
    // Text alone isn't enough: a code that was typed but never looked up leaves cardBox without a
    // card.
    if (edtCardCode->text().trimmed().isEmpty() || !cardBox->hasCard()) {
        refuseCard(QStringLiteral("请输入会员卡号!"));
        return;
    }
    const common::Record card = cardBox->card();
    const QString cardCode = card.text(QStringLiteral("CardCode")).trimmed();
    // The card held comes from the last lookup, while the text may have been edited since. Going
    // on would book a card other than the one shown in the box.
    if (!cardBox->boxShowsCard()) {
        refuseCard(QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]已更改,请查证!"));
        return;
    }
    // Shared by the check before the booking and by the outcome of the booking itself, so both
    // name the existing booking in the same words.
    const auto duplicate = [&](const QString &vouCode) {
        return refuseCard(QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]已经预约过,预约单号为[") + vouCode
                          + QStringLiteral("],请查证!"));
    };
    // This check answers early, before the business day is dealt with. It doesn't replace the one
    // in the outcome below, since another desk can book the same card in between.
    QString existing;
    if (!RunReported([&] { existing = db::courses::activeBooking(common::PubDM->AdoConn, CourseDate, HourCode, CourseCode, cardCode); }))
        return;
    if (!existing.isEmpty()) {
        duplicate(existing);
        return;
    }
    // Starting from false, the flag stops the booking both when the call fails and when it ends
    // without a known day.
    bool dayKnown = false;
    if (!RunReported([&] { dayKnown = InitBusinessDay(); }) || !dayKnown)
        return;
    db::courses::Booking booking;
    booking.date = CourseDate;
    booking.hourCode = HourCode;
    booking.courseCode = CourseCode;
    booking.cardCode = cardCode;
    booking.memberType = card.text(QStringLiteral("MemberType")).trimmed();
    booking.cardTypeCode = card.text(QStringLiteral("CardTypeCode")).trimmed();
    booking.memo = memMemo->toPlainText();
    booking.stamp = {MachineName, ShiftCodeToWrite(), common::PubDM->LoginUserId()};
    db::courses::BookingOutcome outcome;
    // The technical text goes to the log and the user sees a short message. The dialog stays open
    // with card and note in place, so the booking can be tried again.
    try {
        outcome = db::courses::book(common::PubDM->AdoConn, booking);
    } catch (const db::DbError &e) {
        qCWarning(lcCourseBooking).noquote() << "booking failed:" << e.technical();
        ShowInfoBox(QStringLiteral("预约失败!"));
        return;
    }
    // No exception and still not booked means that the card already has a booking for this class;
    // vouCode then holds the number of that one, not of a new one.
    if (!outcome.booked) {
        duplicate(outcome.vouCode);
        return;
    }
    ShowInfoBox(QStringLiteral("预约成功!"));
    accept();
}

} // namespace workstation
