/*
 * Tops up count, lesson and period cards in one dialog, optionally together with the card's
 * wallet. The Variant chosen in the constructor supplies captions, messages, lookup policy and
 * receipt codes, and decides which boxes exist. Reading a card leads to showCard(), which fills
 * the boxes; payment lines are then collected separately for the wallet and the card part.
 * btnOKClick() checks the ticked groups, turns their lines into one request and, through
 * saveAndClose(), loads the receipt data under the saved numbers.
 */
#include "UntHY_JCKCzDlg.h"

#include "TopUpPayments.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/Pub_MsgBox.h"
#include "database/Errors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation::members {

using db::Money;

namespace {

QStringList lookupColumns()
{
    QStringList c;
    // showCard() reads these fields by name without the alias, among them CardTime, CzTimes and
    // ValidMonths. Dropping one here takes it away from there.
    for (const char *name : {"a.ChipCode", "a.CardCode", "a.MemberName", "a.MemberType", "a.CardStatus", "a.CardStartDate",
                             "a.CardEndDate", "a.CardTypeCode", "b.CardTypeName", "b.isTopUpTc", "a.SalePnl", "a.CardYuE",
                             "a.CZMoneyTotal", "a.CardJiFen", "a.JiFenTotal", "a.CardShipFree", "a.ShipFreeTotal",
                             "a.CardTime", "a.CZTimeTotal", "b.CzTimes", "a.FkDate", "b.ValidMonths"})
        c << QString::fromLatin1(name);
    return c;
}

// The whole number a box holds; nullopt when it holds none.
std::optional<int> wholeNumber(const QLineEdit *box)
{
    // toInt() reports failure for blank text, for fractions such as "1.5" and for numbers beyond
    // the range of int, so each of these gives nullopt, while "0" gives 0.
    bool ok = false;
    const int n = box->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

const TopUpPartsDialog::Variant &TopUpPartsDialog::variant(Kind kind)
{
    // The variants are static because the constructor needs them for the base class, before its
    // own members exist, and because the returned reference must outlive the call.
    static const Variant count{Kind::Count, "计次卡充值", "2", "次数充值 F3", "卡次数", "充值次数", "请输入充值次数!",
                               "充值次数必须大于0!", "900120", "计次卡充值小票", "次数充值",
                               &db::members::CardLookupPolicy::countTopUp};
    static const Variant lesson{Kind::Lesson, "课时卡充值", "4", "课时充值 F3", "卡余时", "充值分钟", "请输入充值分钟!",
                                "充值分钟必须大于0!", "900135", "课时卡充值小票", "次数充值",
                                &db::members::CardLookupPolicy::lessonTopUp};
    // Missing and negative lengths share one message here; btnOKClick() handles both in a single
    // check for this kind.
    static const Variant period{Kind::Period, "时段卡充值", "3", "时段充值 F3", "卡有效期", "充值时长", "请输入有效充值时长!",
                                "请输入有效充值时长!", "900130", "时段卡充值小票", "时段充值",
                                &db::members::CardLookupPolicy::timePeriodTopUp};
    return kind == Kind::Count ? count : kind == Kind::Lesson ? lesson : period;
}

TopUpPartsDialog::TopUpPartsDialog(QWidget *owner, Kind kind)
    : TopUpDialog(owner, variant(kind).policy(), lookupColumns(), QString::fromUtf8(variant(kind).receiptMenuName)),
      m_variant(variant(kind))
{
    setWindowTitle(QString::fromUtf8(m_variant.caption));
    const bool period = kind == Kind::Period;

    grpMember = new QGroupBox(QStringLiteral("会员信息"), pnlMain);
    grpMember->setObjectName(QStringLiteral("grpMember"));
    // The card box and the read button belong to the base dialog and are moved into this group, so
    // that the layout below can place them.
    edtCardCode->setParent(grpMember);
    btnReadCard->setParent(grpMember);
    edtMemberName = readOnlyBox(grpMember, "edtMemberName");
    edtCardType = readOnlyBox(grpMember, "edtCardType");
    auto *mg = new QGridLayout(grpMember);
    mg->addWidget(new QLabel(QStringLiteral("会员卡号"), grpMember), 0, 0);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(edtCardCode, 1);
    cardRow->addWidget(btnReadCard);
    mg->addLayout(cardRow, 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("会员姓名"), grpMember), 0, 2);
    mg->addWidget(edtMemberName, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("卡类型"), grpMember), 1, 0);
    mg->addWidget(edtCardType, 1, 1);

    // A group: its card value, method row, amount row (with the count box), grid and 删除.
    const auto group = [&](QGroupBox *box, QLineEdit *value, const char *valueLabel, TopUpPayments *p,
                           QLayout *countRow) {
        // Both groups share this grid: the card value in row 0, the payment method in row 1, the
        // amount in row 2 and the lines with their delete button in row 3. The count box sits
        // beside the amount and is left out for the wallet.
        auto *g = new QGridLayout(box);
        g->addWidget(new QLabel(QString::fromUtf8(valueLabel), box), 0, 0);
        g->addWidget(value, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("结账方式"), box), 1, 0);
        g->addLayout(p->methodRow(), 1, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("结账金额"), box), 2, 0);
        g->addWidget(p->amount, 2, 1);
        if (countRow)
            g->addLayout(countRow, 2, 2, 1, 2);
        g->addLayout(p->gridRow(), 3, 0, 1, 4);
    };

    grpCS = new QGroupBox(QString::fromUtf8(m_variant.groupCaption), pnlMain);
    grpCS->setObjectName(QStringLiteral("grpCS"));
    // An unticked checkable group box disables its contents, so the tick controls input as well as
    // what is saved.
    grpCS->setCheckable(true);
    // Just one of these two boxes exists, depending on the kind; the other pointer stays null and
    // has to be tested before use.
    edtCardTime = period ? nullptr : readOnlyBox(grpCS, "edtCardTime");
    edtCardEndDate = period ? readOnlyBox(grpCS, "edtCardEndDate") : nullptr;
    timePayments = new TopUpPayments(this, grpCS, {"edtTimeJZFS", "edtTimeCZJE", "cxgrdTime", "mtTime", "btnTimeAdd", "btnTimeDel"});
    edtTimes = numberBox(grpCS, "edtTimes", true);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QString::fromUtf8(m_variant.timesLabel), grpCS));
    countRow->addWidget(edtTimes, 1);
    // Set to null for count and lesson cards, which have no month menu.
    btnMonth = nullptr;
    pmMonth = nullptr;
    btnOneMonth = N21 = N31 = N41 = N51 = nullptr;
    if (period) {
        btnMonth = new QToolButton(grpCS);
        btnMonth->setObjectName(QStringLiteral("btnMonth"));
        btnMonth->setText(QStringLiteral("月"));
        pmMonth = new QMenu(btnMonth);
        pmMonth->setObjectName(QStringLiteral("pmMonth"));
        // Addresses of the member pointers, so that the loop can fill them in step with the object
        // names.
        QAction **items[] = {&btnOneMonth, &N21, &N31, &N41, &N51};
        const char *names[] = {"btnOneMonth", "N21", "N31", "N41", "N51"};
        for (int years = 1; years <= 5; ++years) {
            QAction *a = pmMonth->addAction(QString::number(years) + QStringLiteral("年"));
            a->setObjectName(QLatin1StringView(names[years - 1]));
            // The year is captured by value, so each action keeps its own: "3年" sets 36 months.
            connect(a, &QAction::triggered, this, [this, years] { setMonths(12 * years); });
            *items[years - 1] = a;
        }
        btnMonth->setMenu(pmMonth);
        btnMonth->setPopupMode(QToolButton::InstantPopup);
        countRow->addWidget(btnMonth);
    }
    // The last argument puts the count box, and the month button for period cards, beside the
    // amount.
    group(grpCS, period ? edtCardEndDate : edtCardTime, m_variant.timeLabel, timePayments, countRow);

    grpQB = new QGroupBox(QStringLiteral("钱包充值 F2"), pnlMain);
    grpQB->setObjectName(QStringLiteral("grpQB"));
    grpQB->setCheckable(true);
    edtCardYuE = readOnlyBox(grpQB, "edtCardYuE");
    walletPayments = new TopUpPayments(this, grpQB, {"edtJZFS", "edtCZJE", "cxgrdQB", "mtQB", "btnAdd", "btnDel"});
    group(grpQB, edtCardYuE, "卡余额", walletPayments, nullptr);

    // Each part has its own receipt data, since the wallet and the card part are saved under
    // separate numbers.
    walletReceipt = new TopUpReceiptData(this, QStringLiteral("钱包充值"), QStringLiteral("钱包充值结账方式"), "qryQB", "qryQBDetail");
    const QString part = QString::fromUtf8(m_variant.partTitle);
    partReceipt = new TopUpReceiptData(this, part, part + QStringLiteral("结账方式"), "qryCS", "qryCSDetail");
    keepOwnEnter(walletPayments->amount);
    keepOwnEnter(timePayments->amount);

    auto *main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(grpMember);
    main->addWidget(grpCS);
    main->addWidget(grpQB);

    // clicked, unlike toggled, is not emitted by setChecked(). FormShow() can therefore set the
    // ticks without presetting a method or moving the focus.
    connect(grpQB, &QGroupBox::clicked, this, [this] { grpQBCheckBoxClick(); });
    connect(grpCS, &QGroupBox::clicked, this, [this] { grpCSCheckBoxClick(); });
    connect(walletPayments, &TopUpPayments::methodButtonClicked, this, &TopUpPartsDialog::edtJZFSButtonClick);
    connect(walletPayments, &TopUpPayments::amountEntered, this, &TopUpPartsDialog::btnAddClick);
    connect(walletPayments, &TopUpPayments::removeClicked, this, &TopUpPartsDialog::btnDelClick);
    connect(timePayments, &TopUpPayments::methodButtonClicked, this, &TopUpPartsDialog::edtTimeJZFSButtonClick);
    connect(timePayments, &TopUpPayments::amountEntered, this, &TopUpPartsDialog::btnTimeAddClick);
    connect(timePayments, &TopUpPayments::removeClicked, this, &TopUpPartsDialog::btnTimeDelClick);
    resize(600, 640);
}

void TopUpPartsDialog::FormShow()
{
    // Each showing starts with the card part ticked and the wallet unticked, whatever was left
    // before.
    grpCS->setChecked(true);
    grpQB->setChecked(false);
    try {
        walletReceipt->open(QString());
        partReceipt->open(QString());
        walletPayments->clearLines();
        timePayments->clearLines();
        walletPayments->preload();
        timePayments->preload();
    } catch (const db::DbError &) {
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Stands after the catch, so the boxes are reset even when reading failed. The "0" in an
    // amount box cannot become a line, because addLine() refuses zero.
    for (TopUpPayments *p : {walletPayments, timePayments}) {
        p->clearBoxes();
        p->amount->setText(QStringLiteral("0"));
    }
    edtTimes->setText(QStringLiteral("0"));
    // The base comes last, when lines, boxes and ticks are already reset.
    TopUpDialog::FormShow();
}

void TopUpPartsDialog::showCard(bool accepted)
{
    const common::Record card = qryMember->current();
    // Clears the box when the card was refused, and passes over the end date box when this kind
    // does not have it.
    const auto show = [&](QLineEdit *box, const char *field) {
        if (box)
            box->setText(accepted ? card.text(QString::fromLatin1(field)) : QString());
    };
    show(edtMemberName, "MemberName");
    show(edtCardYuE, "CardYuE");
    show(edtCardType, "CardTypeName");
    show(edtCardEndDate, "CardEndDate");
    // Going through double drops trailing zeros, so 12.00 is shown as "12" and 2.50 as "2.5".
    if (edtCardTime)
        edtCardTime->setText(accepted ? QString::number(card.money(QStringLiteral("CardTime")).toDouble()) : QString());
    if (!accepted)
        return;
    if (m_variant.kind == Kind::Count) {
        // A card type with fixed counts fixes every top-up's counts.
        const qlonglong fixed = card.integer(QStringLiteral("CzTimes"));
        // With CzTimes at 10 the box shows 10 and is locked, and btnTimeAddClick() then goes on to
        // the OK button. With 0 the box starts at 0 and is open for typing.
        edtTimes->setEnabled(fixed <= 0);
        edtTimes->setText(QString::number(fixed > 0 ? fixed : 0));
    }
    // Presets apply only if the card part is ticked. A period card also starts with the months of
    // its type, which the user may change.
    if (grpCS->isChecked()) {
        timePayments->presetMethod();
        if (m_variant.kind == Kind::Period)
            edtTimes->setText(QString::number(card.integer(QStringLiteral("ValidMonths"))));
        timePayments->amount->setFocus();
    }
}

// Shared by mouse and keyboard ticking: presets a payment method and moves to the amount, the next
// thing to type.
void TopUpPartsDialog::ticked(QGroupBox *group, TopUpPayments &payments)
{
    if (!group->isChecked())
        return;  // unticking changes no value; the lines stay but are not saved
    payments.presetMethod();
    payments.amount->setFocus();
}

void TopUpPartsDialog::grpQBCheckBoxClick() { ticked(grpQB, *walletPayments); }

void TopUpPartsDialog::grpCSCheckBoxClick() { ticked(grpCS, *timePayments); }

bool TopUpPartsDialog::FormKeyDown(QKeyEvent *event)
{
    // The base handles its keys first; F2 and F3 are looked at only if it did not use the event.
    if (TopUpDialog::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F3) {
        QGroupBox *group = event->key() == Qt::Key_F2 ? grpQB : grpCS;
        // setChecked() emits no clicked signal, so the handlers connected in the constructor do
        // not run and ticked() has to be called by hand.
        group->setChecked(!group->isChecked());
        // Ticked by key as by a click: the first method and the amount box.
        ticked(group, group == grpQB ? *walletPayments : *timePayments);
        return true;
    }
    return false;
}

void TopUpPartsDialog::pickInto(TopUpPayments &payments)
{
    // CardCode, not the text in the box, decides whether a card has been taken.
    if (CardCode.isEmpty()) {
        refuse(edtCardCode, QStringLiteral("请输入会员卡号!"));
        return;
    }
    try {
        // Focus moves on only if a method was chosen; otherwise it is left alone.
        if (payments.pickMethod())
            payments.amount->setFocus();
    } catch (const db::DbError &) {
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TopUpPartsDialog::edtJZFSButtonClick() { pickInto(*walletPayments); }

void TopUpPartsDialog::edtTimeJZFSButtonClick() { pickInto(*timePayments); }

bool TopUpPartsDialog::addLine(TopUpPayments &payments, bool needsCard)
{
    // The box must always hold a number. Count and lesson cards also need CardCode to be set,
    // while period cards pass needsCard as false and can collect lines without it; btnOKClick()
    // still calls cardStillHeld() before saving.
    if (edtCardCode->text().trimmed().isEmpty() || (needsCard && CardCode.isEmpty()))
        return refuse(edtCardCode, QStringLiteral("请输入会员卡号!"));
    if (payments.method->text().trimmed().isEmpty())
        return refuse(payments.method, QStringLiteral("请输入结账方式!"));
    const std::optional<Money> amount = payments.typedAmount();
    // Unreadable text and zero get the same message. An amount of -5 passes this test and is
    // refused by the next one.
    if (!amount || amount->isZero())
        return refuse(payments.amount, QStringLiteral("请输入结帐金额后按回车键!"));
    // A top-up only puts value on a card.
    if (*amount < Money())
        return refuse(payments.amount, QStringLiteral("结账金额必须大于0!"));
    payments.appendLine(*amount);
    return true;
}

void TopUpPartsDialog::btnAddClick()
{
    // Focus returns to the method so that another payment can follow, for example part in cash and
    // part by another method.
    if (addLine(*walletPayments, m_variant.kind != Kind::Period))
        walletPayments->method->setFocus();
}

void TopUpPartsDialog::btnTimeAddClick()
{
    if (!addLine(*timePayments, m_variant.kind != Kind::Period))
        return;
    // The count box is disabled when the card type fixes the counts, and a disabled box cannot
    // take the focus.
    if (edtTimes->isEnabled())
        edtTimes->setFocus();
    else
        btnOK->setFocus();
}

void TopUpPartsDialog::btnDelClick() { walletPayments->removeCurrent(); }

void TopUpPartsDialog::btnTimeDelClick() { timePayments->removeCurrent(); }

void TopUpPartsDialog::setMonths(int months) { edtTimes->setText(QString::number(months)); }

void TopUpPartsDialog::btnOKClick()
{
    // The checks run from the card to the groups, their lines and the count, and the first failure
    // stops the save before a request is built.
    if (!cardStillHeld())
        return;
    // The ticks alone decide what is saved; lines left in an unticked group are neither checked
    // nor sent.
    const bool wallet = grpQB->isChecked(), part = grpCS->isChecked();
    if (!wallet && !part) {
        ShowWarningBox(QStringLiteral("请至少选择一种充值方式!"));
        return;
    }
    // Without a method the user is sent there first. With one, the amount was not yet confirmed
    // with Enter, which is what turns it into a line.
    const auto noLines = [&](TopUpPayments &p) {
        if (p.method->text().trimmed().isEmpty())
            return refuse(p.method, QStringLiteral("请输入结账方式!"));
        return refuse(p.amount, QStringLiteral("请输入充值金额后按回车键!"));
    };
    if (wallet && walletPayments->isEmpty()) {
        noLines(*walletPayments);
        return;
    }
    if (part && timePayments->isEmpty()) {
        noLines(*timePayments);
        return;
    }
    // Read even when the card part is unticked. The value may then be nullopt, which is harmless
    // because each use below is guarded by part.
    const std::optional<int> times = wholeNumber(edtTimes);
    // For a count card "0" stops here and "-3" goes on to the next check; for a period card both
    // stop here. Past this point a ticked part has a number, so the next check can read it
    // directly.
    if (part && (!times || *times == 0 || (m_variant.kind == Kind::Period && *times < 0))) {
        refuse(edtTimes, QString::fromUtf8(m_variant.timesMissing));
        return;
    }
    // A top-up only adds counts or minutes.
    if (part && *times < 0) {
        refuse(edtTimes, QString::fromUtf8(m_variant.timesNegative));
        return;
    }
    // Runs only after all checks have passed, and before the request is created.
    InitBusinessDay();

    db::members::topup::Request request = newRequest();
    // The wallet is independent of the card part, so one request can carry both.
    if (wallet)
        request.wallet = db::members::topup::Request::Wallet{walletPayments->paymentLines(), std::nullopt};
    if (part && m_variant.kind == Kind::Period)
        request.period = db::members::topup::Request::Period{timePayments->paymentLines(), *times};
    else if (part)
        request.count = db::members::topup::Request::Count{timePayments->paymentLines(), *times};
    // Period cards apply the start rule on every save, the other two kinds only on the first
    // top-up.
    request.startRule = m_variant.kind == Kind::Period ? db::members::topup::StartRule::EverySave
                                                        : db::members::topup::StartRule::FirstTopUp;
    // The callback loads the receipt data by the numbers the save returned. A request fills either
    // count or period, so the part receipt takes the count number and falls back to the period
    // number when that is empty.
    saveAndClose(request, QString::fromLatin1(m_variant.receiptMenu), [this](const db::members::topup::Saved &saved) {
        walletReceipt->open(saved.walletNumber);
        partReceipt->open(saved.countNumber.isEmpty() ? saved.periodNumber : saved.countNumber);
    });
}

} // namespace workstation::members
