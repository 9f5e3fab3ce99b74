/*
 * Holds two modal dialogs and the rules behind the second. The input box collects a text or number
 * from on-screen keys or a keyboard, and its static ask functions turn the dialog result into an
 * optional value. The approval dialog passes a name and password to checkApproval, which reads the
 * users with their roles and returns either an approver or a refusal to show. Callers set the
 * prompt, kind or right code after construction and before showing, and read the result fields
 * once the dialog has ended.
 */
#include "UntPub_Keyboard.h"

#include "Application.h"
#include "Placement.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/UserPasswords.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace workstation {

// ---------------------------------------------------------------- the input box

TFrmPub_Keyboard::TFrmPub_Keyboard(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmPub_Keyboard"));
    setWindowTitle(Prompt);
    edtInput = new QLineEdit(pnlMain);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    QFont big = edtInput->font();
    big.setPointSize(big.pointSize() + 6);
    edtInput->setFont(big);

    // Large keys for a touch screen; a keyboard works as well.
    auto *keys = new QGridLayout;
    const QStringList labels{"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "←"};
    for (int i = 0; i < labels.size(); ++i) {
        auto *key = new QPushButton(labels[i], pnlMain);
        // The two symbol keys get names of their own; a digit is appended to the prefix, so "7"
        // becomes btnKey7.
        key->setObjectName(labels[i] == u"←" ? QStringLiteral("btnBack")
                           : labels[i] == u"." ? QStringLiteral("btnDot")
                                               : QStringLiteral("btnKey") + labels[i]);
        key->setMinimumSize(64, 48);
        // The keys take no focus, so the edit keeps its cursor and selection while they are
        // pressed.
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        // The label is captured by value because the list is gone once the constructor returns.
        connect(key, &QPushButton::clicked, this, [this, label = labels[i]] { press(label); });
        // Three keys to a row: "6" has index 5 and lands in row 1, column 2, and "0" with index 9
        // starts row 3. The clear key then takes the whole of row 4.
        keys->addWidget(key, i / 3, i % 3);
    }
    auto *clear = new QPushButton(QStringLiteral("清除"), pnlMain);
    clear->setObjectName(QStringLiteral("btnClear"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, edtInput, &QLineEdit::clear);
    keys->addWidget(clear, 4, 0, 1, 3);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(edtInput);
    layout->addLayout(keys);
    connect(btnOK, &QPushButton::clicked, this, &TFrmPub_Keyboard::btnOKClick);
}

// Both edits work at the cursor and act on a selection first. After btnOKClick has refused and
// selected the text, the next key therefore replaces it.
void TFrmPub_Keyboard::press(const QString &key)
{
    if (key == u"←")
        edtInput->backspace();
    else
        edtInput->insert(key);
    edtInput->setFocus();
}

// Prompt and Masked are applied here because callers change them after the constructor has run. An
// explicit Masked value, false included, wins over the rule that looks at the prompt.
void TFrmPub_Keyboard::FormShow()
{
    TBaseDialog_frm::FormShow();
    setWindowTitle(Prompt);
    const bool masked = Masked.value_or(Prompt == u"请输入密码");
    edtInput->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    edtInput->setFocus();
}

// The base class sees every key first. For Enter its answer is then dropped: the input is
// confirmed and the key counts as handled, even if btnOKClick refuses the text and the box stays
// open.
bool TFrmPub_Keyboard::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool handled = TBaseDialog_frm::FormKeyDown(event);
    if (enter) {
        btnOKClick();
        return true;
    }
    return handled;
}

// Empty input is refused for both kinds, and a Number box also refuses what Money::parse cannot
// read. A refusal shows the prompt again and leaves the result fields untouched. Text is not
// trimmed, so blanks alone pass in a Text box. In a Text box InputNumber stays unset.
void TFrmPub_Keyboard::btnOKClick()
{
    const QString text = edtInput->text();
    std::optional<db::Money> number;
    if (InputKind == Kind::Number)
        number = db::Money::parse(text);
    if (text.isEmpty() || (InputKind == Kind::Number && !number)) {
        ShowInfoBox(Prompt);
        edtInput->setFocus();
        edtInput->selectAll();
        return;
    }
    InputValue = text;
    InputNumber = number;
    accept();
}

void TFrmPub_Keyboard::btnCancelClick()
{
    InputValue = QStringLiteral("n");
    InputNumber.reset();
    reject();
}

std::optional<QString> TFrmPub_Keyboard::askText(QWidget *owner, const QString &prompt, std::optional<bool> masked)
{
    TFrmPub_Keyboard box(owner);
    box.Prompt = prompt;
    box.Masked = masked;
    // The dialog result decides, not InputValue: a user may type "n" himself, which is also the
    // mark left by cancelling.
    if (common::execModal(box) != QDialog::Accepted)
        return std::nullopt;
    return box.InputValue;
}

std::optional<db::Money> TFrmPub_Keyboard::askNumber(QWidget *owner, const QString &prompt)
{
    TFrmPub_Keyboard box(owner);
    box.Prompt = prompt;
    box.InputKind = Kind::Number;
    if (common::execModal(box) != QDialog::Accepted)
        return std::nullopt;
    // btnOKClick stores the parsed number before it accepts.
    return box.InputNumber;
}

// ---------------------------------------------------------------- approval rules

QString approvalRightColumn(const QString &rightCode)
{
    // Lookup is case-sensitive after trimming: " ItemGive " gives isItemGive, while "itemgive"
    // gives an empty string.
    static const QHash<QString, QString> columns{
        {QStringLiteral("ItemCancel"), QStringLiteral("isItemCancel")},
        {QStringLiteral("ItemGive"), QStringLiteral("isItemGive")},
        {QStringLiteral("BillCancel"), QStringLiteral("isBillCancel")},
        {QStringLiteral("ChangeNumber"), QStringLiteral("isChangeNumber")},
        {QStringLiteral("Discount"), QStringLiteral("isDiscount")},
        {QStringLiteral("TheCheckOut"), QStringLiteral("isTheCheckOut")},
    };
    return columns.value(rightCode.trimmed());
}

namespace {

// One row of the user query, already reduced to what the approval rules ask. holdsRight refers to
// the requested right only, and stored is the password as kept in the database.
struct Candidate {
    QString id, cardNo, stored;
    bool isSuper, enabled, holdsRight;
    db::Money discountRate;
};

// An empty first name never matches, so a user without a card number cannot be found by it.
bool sameName(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Tries super users first, who need no particular right, then enabled users whose role holds the
// right. Both groups can be named by SU_ID or card number. In the second group the way splits on
// whether a password was typed. The result carries either the approver or a refusal text, and a
// blank name is refused before the database is asked.
ApprovalOutcome checkApproval(const db::Database &db, const QString &rightCode, const QString &rawName,
                              const QString &password)
{
    ApprovalOutcome out;
    const QString name = rawName.trimmed();
    if (name.isEmpty()) {
        out.refusal = QStringLiteral("请输入用户名");
        return out;
    }
    // The column comes from the fixed table of right codes, never from input.
    const QString column = approvalRightColumn(rightCode);
    // The left join keeps users without a role: their role columns are null, so they hold no right
    // and can approve only as super users. An unknown right code selects NULL in place of the
    // column, with the same effect for everybody. The columns are read by position below, so their
    // order matters. Sorting by SU_ID fixes which user is found first.
    QSqlQuery q = db.run(QStringLiteral("SELECT u.SU_ID, u.SU_CardNo, u.SU_PS, u.SU_ST, u.isDisabled, r.isDisabled, %1, "
                                        "r.DiscountRate FROM Sys_user u LEFT JOIN Sys_Roles r ON r.SR_ID = u.SR_ID "
                                        "ORDER BY u.SU_ID")
                             .arg(column.isEmpty() ? QStringLiteral("NULL") : u"r." + column));
    QList<Candidate> users;
    while (q.next()) {
        users.append({db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::text(q.value(2)),
                      db::value::trimmed(q.value(3)) == u"y",
                      // A disabled user, or one whose role is disabled, never approves.
                      db::value::trimmed(q.value(4)) != u"y" && db::value::trimmed(q.value(5)) != u"y",
                      db::value::trimmed(q.value(6)) == u"y", db::value::money(q.value(7))});
    }
    const auto accept = [&](const Candidate &c) {
        out.approver = c.id;
        // The rate is handed out for the discount right only; other approvals leave it at its
        // default.
        if (rightCode == u"Discount")
            out.discountRate = c.discountRate;
        return out;
    };

    for (const Candidate &c : users)
        if (c.isSuper && c.enabled && (sameName(c.id, name) || sameName(c.cardNo, name))
            && common::checkUserPassword(db, c.id, c.stored, password))
            return accept(c);

    const QString typed = password.trimmed();
    // Returns the first match in SU_ID order. The pointer refers into the users list, which must
    // not change while it is in use.
    const auto find = [&](auto matches) -> const Candidate * {
        for (const Candidate &c : users)
            if (c.enabled && c.holdsRight && matches(c))
                return &c;
        return nullptr;
    };
    const QString refused = QStringLiteral("密码不正确或没有此功能的操作权限!");
    if (!typed.isEmpty()) {
        // The password is part of the match, so a wrong one does not end the search. If "100" is
        // one user's SU_ID and another's card number, the SU_ID owner is tried first, and the card
        // owner is still accepted when the password is his. The name is compared first, so only
        // users with that name have their password checked.
        const auto verified = [&](const Candidate &c) { return common::checkUserPassword(db, c.id, c.stored, typed); };
        if (const Candidate *c = find([&](const Candidate &c) { return sameName(c.id, name) && verified(c); }))
            return accept(*c);
        if (const Candidate *c = find([&](const Candidate &c) { return sameName(c.cardNo, name) && verified(c); }))
            return accept(*c);
        out.refusal = refused;
        return out;
    }
    // No password was typed, so the user is found by name alone, again with SU_ID before card
    // number.
    const Candidate *c = find([&](const Candidate &c) { return sameName(c.id, name); });
    if (!c)
        c = find([&](const Candidate &c) { return sameName(c.cardNo, name); });
    if (!c) {
        out.refusal = refused;
        return out;
    }
    // The user exists and holds the right but has a password on record; focusPassword sends the
    // cursor to that box instead of the name.
    if (!c->stored.isEmpty()) {
        out.refusal = QStringLiteral("密码不正确,请重新输入!");
        out.focusPassword = true;
        return out;
    }
    return accept(*c);
}

// ---------------------------------------------------------------- the approval dialog

TFrmPub_shEnter::TFrmPub_shEnter(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPub_shEnter"));
    setWindowTitle(QStringLiteral("审核登录"));
    // No title-bar buttons: the dialog ends by 登录 or 取消 only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edtUserName = new QLineEdit(this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserName->setPlaceholderText(QStringLiteral("请输入用户名"));
    // The name is masked like the password; a card number is accepted here as well.
    edtUserName->setEchoMode(QLineEdit::Password);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setPlaceholderText(QStringLiteral("请输入密码"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(QStringLiteral("登录"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter is handled by the two edits: in the name box it moves on to the password, in the
    // password box it logs in. An auto-default button would react to the same key.
    for (QPushButton *b : {btnLogin, btnCancel})
        b->setAutoDefault(false);
    connect(btnLogin, &QPushButton::clicked, this, &TFrmPub_shEnter::btnLoginClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmPub_shEnter::btnCancelClick);
    connect(edtUserName, &QLineEdit::returnPressed, edtPassword, qOverload<>(&QWidget::setFocus));
    connect(edtPassword, &QLineEdit::returnPressed, this, &TFrmPub_shEnter::btnLoginClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("用户名"), this));
    layout->addWidget(edtUserName);
    layout->addWidget(new QLabel(QStringLiteral("密码"), this));
    layout->addWidget(edtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    SetBackgroundPicture(*this);
}

void TFrmPub_shEnter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimized
    // window; they must not move the dialog or reset the focus.
    if (!event->spontaneous())
        FormShow();
}

void TFrmPub_shEnter::FormShow()
{
    // Centres on the whole window around the parent, not on the parent widget, which may be a
    // small part of it.
    if (QWidget *w = parentWidget() ? parentWidget()->window() : nullptr)
        placeOnScreen(this, w->geometry().center());
    edtUserName->setFocus();
}

void TFrmPub_shEnter::keyPressEvent(QKeyEvent *event)
{
    // Esc is not handled: the approval ends by its buttons only.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Runs the rules and closes only on acceptance. The trimmed name is written back, so the box shows
// what was checked. After a refusal the dialog stays open with the cursor in the box to correct.
// On success CheckedUser and ApprovedBy hold the same id; they differ only after a cancel.
void TFrmPub_shEnter::btnLoginClick()
{
    edtUserName->setText(edtUserName->text().trimmed());
    ApprovalOutcome o;
    // A failing database approves nothing: the dialog stays open to try again or cancel.
    if (!RunReported([&] { o = checkApproval(common::PubDM->AdoConn, RightCode, edtUserName->text(), edtPassword->text()); }))
        return;
    if (!o.accepted()) {
        ShowInfoBox(o.refusal);
        (o.focusPassword ? edtPassword : edtUserName)->setFocus();
        return;
    }
    CheckedUser = o.approver;
    ApprovedBy = o.approver;
    DiscountRate = o.discountRate;
    accept();
}

void TFrmPub_shEnter::btnCancelClick()
{
    ApprovedBy = QStringLiteral("n");
    DiscountRate = db::Money();
    CheckedUser.clear();
    reject();
}

} // namespace workstation
