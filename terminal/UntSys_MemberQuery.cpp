/*
 * Builds the page on which a member looks up a card, and runs its steps. The query loads the
 * card's row into qryMember, the password check decides whether the page opens up, and the binder
 * fills the read-only boxes from that same row. The password change and the details both start
 * from this open row and first make sure that the card box still names it. A one-second timer
 * clears the page when input stops. Wrong passwords are counted per card outside the page object,
 * so closing the page does not forget them.
 */
#include "UntSys_MemberQuery.h"

#include "OnScreenKeyboard.h"
#include "IdleTime.h"
#include "UntHY_MemDetailDlg.h"

#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PlainTextInput.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "common/UserPasswords.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace terminal {

namespace {

const QString waitingHint = QStringLiteral("请您输入会员卡号或刷卡...");
// Compared with the idle time once a second, so the reset comes between five and about six seconds
// after the last input.
constexpr qint64 idleResetAfter = 5000;
constexpr int wrongPasswordsAllowed = 5;
constexpr qint64 firstLockSeconds = 60;
// Cuts the doubling short: 60, 120, 240, 480, then 900 where the next step would be 960.
constexpr qint64 longestLockSeconds = 900;

// A fresh entry has an invalid until, which cardLocked() reads as not locked. When until has
// passed, wrongInARow stays, so the next wrong password locks again at once, and for longer.
struct CardLock {
    int wrongInARow = 0;
    QDateTime until;
};
// Keyed by the CardCode of the row found, not by the typed text, so tries by card number and by
// chip code count towards the same card.
QHash<QString, CardLock> &cardLocks()
{
    static QHash<QString, CardLock> locks;
    return locks;
}

QLineEdit *inputBox(QWidget *parent, const char *name, const char *placeholder, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setPlaceholderText(QString::fromUtf8(placeholder));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    common::keepControlCharactersOut(e);
    return e;
}

} // namespace

TSys_MemberQueryfrm::TSys_MemberQueryfrm(QWidget *owner) : TBase_frm(owner)
{
    setObjectName(QStringLiteral("Sys_MemberQueryfrm"));
    setWindowTitle(QStringLiteral("会员信息"));

    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    qryMember->setReadOnly(true);
    m_binder = new common::FieldBinder(qryMember, this);

    edtCardCode = inputBox(this, "edtCardCode", "请您输入会员卡号", false);
    // Card numbers are typed or swiped as plain characters: no input method in between.
    edtCardCode->setAttribute(Qt::WA_InputMethodEnabled, false);
    EdtPassword = inputBox(this, "EdtPassword", "请您输入会员密码", true);
    EdtRNewPassword = inputBox(this, "EdtRNewPassword", "请您输入新的密码", true);
    EdtNewPassword = inputBox(this, "EdtNewPassword", "请您再次输入新的密码", true);
    // Lets eventFilter() see the Enter key before the boxes do.
    for (QLineEdit *e : {edtCardCode, EdtPassword, EdtRNewPassword, EdtNewPassword})
        e->installEventFilter(this);
    lblRNewPassword = new QLabel(QStringLiteral("新的密码"), this);
    lblNewPassword = new QLabel(QStringLiteral("确认密码"), this);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("会员卡号"), this), 0, 0);
    boxes->addWidget(edtCardCode, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("会员密码"), this), 1, 0);
    boxes->addWidget(EdtPassword, 1, 1);
    boxes->addWidget(lblRNewPassword, 2, 0);
    boxes->addWidget(EdtRNewPassword, 2, 1);
    boxes->addWidget(lblNewPassword, 3, 0);
    boxes->addWidget(EdtNewPassword, 3, 1);

    auto *hintPanel = new QGroupBox(QStringLiteral(" 温馨提示："), this);
    lblHint = new QLabel(waitingHint, hintPanel);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    (new QVBoxLayout(hintPanel))->addWidget(lblHint);

    btnHYCX = touchButton(this, "btnHYCX", "0.会员查询", 0);
    btnXGMM = touchButton(this, "btnXGMM", "1.修改密码", 1);
    btnExit = touchButton(this, "btnExit", "9.返回", 9);

    grp3 = new QGroupBox(QStringLiteral("会员信息"), this);
    grp3->setObjectName(QStringLiteral("grp3"));
    btnHYMX = touchButton(grp3, "btnHYMX", "2.查看明细", 2);
    auto *fields = new QGridLayout(grp3);
    int slot = 0;
    // Adds a label and a read-only box to the grid and binds the box to the field. The counter at
    // numbers the pairs, and each pair takes two grid columns: with three pairs to a row, pair 4
    // lands in row 1, grid columns 2 and 3. The grid must already belong to its group box, which
    // becomes the parent of both widgets.
    auto show = [&](const char *label, const char *field, QGridLayout *into, int &at, int columns) -> QLineEdit * {
        auto *e = new QLineEdit(into->parentWidget());
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *l = new QLabel(QString::fromUtf8(label), into->parentWidget());
        into->addWidget(l, at / columns, (at % columns) * 2);
        into->addWidget(e, at / columns, (at % columns) * 2 + 1);
        ++at;
        m_binder->bind(e, QString::fromLatin1(field));
        return e;
    };
    const std::pair<const char *, const char *> memberFields[] = {
        {"会员姓名", "MemberName"}, {"卡类型", "CardTypeName"}, {"会员卡号", "CardCode"},
        {"卡状态", "CardStatusName"}, {"卡余额", "CardYuE"}, {"卡积分", "CardJiFen"},
        {"累计充值", "CZMoneyTotal"}, {"累计消费", "XFMoneyTotal"}, {"累计积分", "JiFenTotal"},
        {"发卡日期", "FkDate"}, {"启用日期", "CardStartDate"}, {"有效日期", "CardEndDate"},
        {"会籍顾问", "ConsultantPame"}, {"私人教练", "TrainerPname"}, {"最后消费时间", "LastXFDateTime"},
        {"销售员", "SalePname"},
    };
    for (const auto &[label, field] : memberFields)
        show(label, field, fields, slot, 3);
    // Placed by hand because a bound check box takes the place of the label. After the 16 fields
    // above slot is 16, so the pair sits in row 5, grid columns 2 and 3.
    m_chkOverdraft = new QCheckBox(QStringLiteral("允许透支 额度"), grp3);
    m_chkOverdraft->setObjectName(QStringLiteral("chkisOverdraft"));
    m_chkOverdraft->setEnabled(false);
    m_binder->bind(m_chkOverdraft, QStringLiteral("isOverdraft"));
    fields->addWidget(m_chkOverdraft, slot / 3, (slot % 3) * 2);
    auto *overdraft = new QLineEdit(grp3);
    overdraft->setObjectName(QStringLiteral("edtOverdraft"));
    overdraft->setReadOnly(true);
    overdraft->setFocusPolicy(Qt::NoFocus);
    m_binder->bind(overdraft, QStringLiteral("Overdraft"));
    fields->addWidget(overdraft, slot / 3, (slot % 3) * 2 + 1);
    ++slot;

    GJiCi = new QGroupBox(grp3);
    GJiCi->setObjectName(QStringLiteral("GJiCi"));
    auto *counts = new QGridLayout(GJiCi);
    int countSlot = 0;
    m_edtCardTime = show("卡余次", "CardTime", counts, countSlot, 5);
    // show() returns only the box, so its label is fetched from the cell it was put in. This holds
    // only while CardTime is the first pair of this grid.
    m_lblCardTime = qobject_cast<QLabel *>(counts->itemAtPosition(0, 0)->widget());
    show("充值次数", "CZTimeTotal", counts, countSlot, 5);
    show("消费次数", "XFTimeTotal", counts, countSlot, 5);
    show("本期会费", "CardShipFree", counts, countSlot, 5);
    show("累计会费", "ShipFreeTotal", counts, countSlot, 5);
    // Rounds the pairs up to whole rows and leaves one row free: 17 pairs fill 6 rows, so the
    // counts group goes to row 7 and the details button to row 8.
    const int nextRow = (slot + 2) / 3 + 1;
    fields->addWidget(GJiCi, nextRow, 0, 1, 6);
    fields->addWidget(btnHYMX, nextRow + 1, 5);

    keyboard = new OnScreenKeyboard(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHYCX);
    buttons->addWidget(btnXGMM);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addWidget(hintPanel);
    left->addLayout(buttons);
    left->addStretch();
    top->addLayout(left, 1);
    top->addWidget(grp3, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(keyboard);

    connect(btnHYCX, &QPushButton::clicked, this, &TSys_MemberQueryfrm::QueryMember);
    connect(btnXGMM, &QPushButton::clicked, this, &TSys_MemberQueryfrm::btnXGMMClick);
    connect(btnHYMX, &QPushButton::clicked, this, &TSys_MemberQueryfrm::btnHYMXClick);
    connect(btnExit, &QPushButton::clicked, this, &TSys_MemberQueryfrm::btnExitClick);

    // Only set up here; FormShow() starts it and done() stops it.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TSys_MemberQueryfrm::TimerTimer);

    // The same six widgets are hidden again by ResetQuery() and shown by QueryMember(); a widget
    // added to one of the three lists belongs in all of them.
    for (QWidget *w : {static_cast<QWidget *>(lblRNewPassword), static_cast<QWidget *>(lblNewPassword),
                       static_cast<QWidget *>(EdtRNewPassword), static_cast<QWidget *>(EdtNewPassword),
                       static_cast<QWidget *>(btnXGMM), static_cast<QWidget *>(grp3)})
        w->hide();
    resize(1024, 700);
}

// Drops the counts as well as the running locks, for every card and every page object, since they
// share one table.
void TSys_MemberQueryfrm::resetCardLocks()
{
    cardLocks().clear();
}

void TSys_MemberQueryfrm::FormShow()
{
    TBase_frm::FormShow();
    edtCardCode->setFocus();
    IdleResetArmed = QStringLiteral("y");
    Timer->start();
}

// Undoes what FormShow() started, so that no later tick clears a page that has ended.
void TSys_MemberQueryfrm::done(int result)
{
    IdleResetArmed = QStringLiteral("n");
    Timer->stop();
    TBase_frm::done(result);
}

void TSys_MemberQueryfrm::setHint(const QString &text)
{
    lblHint->setText(text);
}

// Leaves the hint line alone, so a caller can set a refusal first and the member still reads it on
// the cleared page. Closing the data set makes shownCode() empty, which stops guardShownCard()
// from passing until the next query.
void TSys_MemberQueryfrm::ResetQuery()
{
    edtCardCode->setFocus();
    for (QLineEdit *e : {edtCardCode, EdtPassword, EdtRNewPassword, EdtNewPassword})
        e->clear();
    for (QWidget *w : {static_cast<QWidget *>(lblRNewPassword), static_cast<QWidget *>(lblNewPassword),
                       static_cast<QWidget *>(EdtRNewPassword), static_cast<QWidget *>(EdtNewPassword),
                       static_cast<QWidget *>(btnXGMM), static_cast<QWidget *>(grp3)})
        w->hide();
    qryMember->close();
    edtCardCode->setFocus();
    edtCardCode->selectAll();
}

// Looks the card up without adding an entry for it. An expired lock needs no clearing, because the
// time comparison alone ends it.
bool TSys_MemberQueryfrm::cardLocked(const QString &cardCode) const
{
    const auto it = cardLocks().constFind(cardCode);
    return it != cardLocks().cend() && it->until.isValid() && common::clock::now() < it->until;
}

// The password box's text, blanks around it removed, against the shown card's password;
// every wrong one counts towards the card's lock.
bool TSys_MemberQueryfrm::passwordRight(const QString &typed)
{
    // Needs a current row in qryMember. Callers ask cardLocked() first, because this method
    // compares even during a lock, and a right password would lift it.
    const QString card = qryMember->current().text(QStringLiteral("CardCode"));
    const bool right = common::checkCardPassword(common::PubDM->AdoConn, card,
                                                 qryMember->current().text(QStringLiteral("CardPwd")), typed.trimmed());
    CardLock &lock = cardLocks()[card];
    if (right) {
        // Resets the count together with the lock, so the next wrong password is the first again.
        lock = CardLock{};
        return true;
    }
    ++lock.wrongInARow;
    if (lock.wrongInARow >= wrongPasswordsAllowed) {
        // The 5th wrong password gives over = 0 and 60 seconds, the 6th 120, the 8th 480, and the
        // 9th 960, cut to 900. Holding over at 10 keeps the shift small (60 << 10 is 61440),
        // however long the row of wrong ones grows.
        const int over = std::min(lock.wrongInARow - wrongPasswordsAllowed, 10);
        lock.until = common::clock::now().addSecs(std::min(longestLockSeconds, firstLockSeconds << over));
    }
    return false;
}

// Goes from lookup to lock to password, and each refusal sets its hint, clears the page and
// returns. Only a right password reaches the lines that show the member group. Runs from the
// button and from Enter in the password box.
void TSys_MemberQueryfrm::QueryMember()
{
    const QString code = edtCardCode->text();
    if (code.isEmpty()) {
        setHint(waitingHint);
        ResetQuery();
        return;
    }
    try {
        qryMember->close();
        // The same text may be one card's number and another card's chip code. The ordering puts
        // the match by card number first, so that it wins over the chip match.
        qryMember->setQuery(common::PubDM->AdoConn,
                            QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ? OR ChipCode = ? "
                                           "ORDER BY CASE WHEN CardCode = ? THEN 0 ELSE 1 END"),
                            {code, code, code});
        qryMember->open();
        if (qryMember->isEmpty()) {
            setHint(QStringLiteral("您的会员卡号[%1]不存在!").arg(code));
            ResetQuery();
            return;
        }
        const common::Record card = qryMember->current();
        // Comes before the password check, so that even the right password is refused while the
        // lock runs.
        if (cardLocked(card.text(QStringLiteral("CardCode")))) {
            setHint(QStringLiteral("密码错误次数过多,请稍后再试!"));
            ResetQuery();
            return;
        }
        if (!passwordRight(EdtPassword->text())) {
            // Asked again because this very attempt may have started the lock: the fourth wrong
            // password gets the wrong-password text, the fifth the lock text.
            setHint(cardLocked(card.text(QStringLiteral("CardCode"))) ? QStringLiteral("密码错误次数过多,请稍后再试!")
                                                                        : QStringLiteral("您的密码输入错误,请重新输入!"));
            ResetQuery();
            return;
        }
        // These states do not stop the display; the card is shown with a note. The expiry test
        // comes last and replaces a status note, so a lost card that has also expired is reported
        // as expired.
        QString note;
        const QString status = card.text(QStringLiteral("CardStatus"));
        if (status == QLatin1String("2"))
            note = QStringLiteral("您的会员卡号[%1]已被禁用!").arg(code);
        else if (status == QLatin1String("3"))
            note = QStringLiteral("您的会员卡号[%1]已挂失!").arg(code);
        else if (status == QLatin1String("5"))
            note = QStringLiteral("您的会员卡号[%1]已退卡!").arg(code);
        // In yyyy-MM-dd form the order of the texts is the order of the dates. The end date itself
        // still counts as valid: a card ending 2024-05-31 is reported from 2024-06-01 on. A card
        // without a valid end date skips the test.
        const QDate end = card.date(QStringLiteral("CardEndDate"));
        const QString today = common::clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        if (end.isValid() && end.toString(QStringLiteral("yyyy-MM-dd")) < today)
            note = QStringLiteral("您的会员卡号[%1]已过卡有效期[%2]!").arg(code, end.toString(QStringLiteral("yyyy-MM-dd")));
        // A card without a note leaves no earlier member's text behind.
        setHint(note);

        // The change button appears for lost and returned cards too; btnXGMMClick() is what
        // refuses them.
        for (QWidget *w : {static_cast<QWidget *>(lblRNewPassword), static_cast<QWidget *>(lblNewPassword),
                           static_cast<QWidget *>(EdtRNewPassword), static_cast<QWidget *>(EdtNewPassword),
                           static_cast<QWidget *>(btnXGMM), static_cast<QWidget *>(grp3)})
            w->show();
        // The page is reused from card to card, so each branch sets what the one before may have
        // changed: kind 3 hides the CardTime pair, and kind 2 has to show it again.
        const QString kind = card.text(QStringLiteral("MemberType"));
        if (kind == QLatin1String("1")) {
            grp3->setTitle(QStringLiteral("储值卡会员"));
            GJiCi->hide();
        } else if (kind == QLatin1String("2")) {
            grp3->setTitle(QStringLiteral("计次卡会员"));
            GJiCi->show();
            m_lblCardTime->show();
            m_edtCardTime->show();
        } else if (kind == QLatin1String("3")) {
            grp3->setTitle(QStringLiteral("时段卡会员"));
            GJiCi->show();
            m_lblCardTime->hide();
            m_edtCardTime->hide();
        } else {
            grp3->setTitle(card.text(QStringLiteral("MemberTypeName")) + QStringLiteral("会员"));
            GJiCi->hide();
        }
    } catch (const db::DbError &) {
        // The member is told in the hint line, like every other refusal; the page stays as it was.
        setHint(QStringLiteral("系统繁忙,请稍后再试!"));
    }
}

// An empty result means that no card is shown. Otherwise it is the card's own number, even when
// the member typed the chip code.
QString TSys_MemberQueryfrm::shownCode() const
{
    return qryMember->isActive() && !qryMember->isEmpty() ? qryMember->current().text(QStringLiteral("CardCode")) : QString();
}

// The password change and the details act on the card shown only while the card box still
// names it (by its number or its chip code).
bool TSys_MemberQueryfrm::guardShownCard()
{
    const QString typed = edtCardCode->text().trimmed();
    const QString card = shownCode();
    // Testing card first keeps current() from being read when no row is there. If the box was
    // changed from A100 to A200 after the query, neither comparison matches, and the hint names
    // both numbers.
    if (!card.isEmpty() && (typed == card || typed == qryMember->current().text(QStringLiteral("ChipCode"))))
        return true;
    setHint(QStringLiteral("会员卡号[%1]已更改为[%2],请重新输入!").arg(card, typed));
    ResetQuery();
    return false;
}

void TSys_MemberQueryfrm::btnXGMMClick()
{
    // isVisibleTo() asks whether the button itself was hidden, which it is until a query has
    // passed.
    if (!btnXGMM->isVisibleTo(this) || !guardShownCard())
        return;
    const QString card = shownCode();
    const QString status = qryMember->current().text(QStringLiteral("CardStatus"));
    if (status == QLatin1String("3") || status == QLatin1String("5")) {
        setHint(QStringLiteral("您的会员卡号[%1]%2,不能修改密码!")
                    .arg(card, status == QLatin1String("3") ? QStringLiteral("已挂失") : QStringLiteral("已退卡")));
        return;
    }
    try {
        // The old password is checked again, with the same counter as the query, so wrong tries in
        // both places add up to one lock. A wrong one here keeps the page filled for another try;
        // a lock clears it.
        if (cardLocked(card)) {
            setHint(QStringLiteral("密码错误次数过多,请稍后再试!"));
            ResetQuery();
            return;
        }
        if (!passwordRight(EdtPassword->text())) {
            setHint(QStringLiteral("旧的密码不正确,请重新输入!"));
            EdtPassword->setFocus();
            return;
        }
    } catch (const db::DbError &) {
        setHint(QStringLiteral("系统繁忙,请稍后再试!"));
        return;
    }
    // Trimmed like the typed password in passwordRight(), so blanks around the new one cannot make
    // it fail at the next query.
    const QString fresh = EdtRNewPassword->text().trimmed();
    if (fresh != EdtNewPassword->text().trimmed()) {
        setHint(QStringLiteral("新的密码两次输入的不一样,请重新输入!"));
        EdtNewPassword->setFocus();
        return;
    }
    // A refused change and a database error end in the same hint, and the page stays filled.
    bool stored = false;
    try {
        stored = common::setCardPassword(common::PubDM->AdoConn, card, fresh);
    } catch (const db::DbError &) {
        stored = false;
    }
    if (!stored) {
        setHint(QStringLiteral("修改密码失败!"));
        return;
    }
    setHint(QStringLiteral("修改密码成功!"));
    // The loaded row still carries the old CardPwd; closing it makes the member query again, which
    // reads the new one.
    ResetQuery();
}

void TSys_MemberQueryfrm::btnHYMXClick()
{
    if (!grp3->isVisibleTo(this) || !guardShownCard())
        return;
    const QString card = shownCode();
    // The timer goes on ticking while the details are open. Without this, a reset would close the
    // card's row behind them.
    IdleResetArmed = QStringLiteral("n");
    showPage<THY_MemDetailDlg>(this, [&](THY_MemDetailDlg &dialog) { dialog.CardCode = card; });
    IdleResetArmed = QStringLiteral("y");
}

void TSys_MemberQueryfrm::btnExitClick()
{
    IdleResetArmed = QStringLiteral("n");
    reject();
}

void TSys_MemberQueryfrm::TimerTimer()
{
    IdleMilliseconds = idle::milliseconds();
    // Fires again on each tick while nobody touches the terminal, ending on the same empty page.
    // The hint is set too, since ResetQuery() would leave an old refusal standing.
    if (IdleMilliseconds > idleResetAfter && IdleResetArmed == QLatin1String("y")) {
        ResetQuery();
        setHint(waitingHint);
    }
}

bool TSys_MemberQueryfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtCardCode)
                EdtPassword->setFocus();
            else if (watched == EdtPassword)
                QueryMember();
            else if (watched == EdtRNewPassword)
                EdtNewPassword->setFocus();
            // Enter is consumed in all four boxes, also in the repetition box, where it moves
            // nowhere, so it does not travel on to the page and its buttons.
            return true;
        }
    }
    return TBase_frm::eventFilter(watched, event);
}

} // namespace terminal
