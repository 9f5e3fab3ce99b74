#pragma once

#include "BaseDialog.h"
#include "database/Money.h"

#include <optional>

class QLineEdit;

namespace workstation {

// The desk's input box, for touch and mouse: a price, a quantity, a discount rate, a remark
// or a card password. The prompt is the caption. InputValue is the text confirmed, "n" after
// 取消, empty when closed otherwise (Esc).
class TFrmPub_Keyboard : public TBaseDialog_frm {
    Q_OBJECT
public:
    enum class Kind { Text, Number };
    explicit TFrmPub_Keyboard(QWidget *owner = nullptr);

    QString Prompt = QStringLiteral("请输入...");
    QString InputValue;
    // Whether typed characters show as "*"; unset: masked exactly for "请输入密码".
    std::optional<bool> Masked;
    // A Number box confirms only a number, kept in InputNumber.
    Kind InputKind = Kind::Text;
    std::optional<db::Money> InputNumber;

    QLineEdit *edtInput;

    // Asks for a text; nullopt when cancelled or closed.
    static std::optional<QString> askText(QWidget *owner, const QString &prompt, std::optional<bool> masked = {});
    // Asks for a number; nullopt when cancelled or closed.
    static std::optional<db::Money> askNumber(QWidget *owner, const QString &prompt);

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    void btnCancelClick() override;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void press(const QString &key);
};

// Supervisor approval: a user holding a function right, or a super user, approves one
// operation the signed-in user may not do himself.
class TFrmPub_shEnter : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPub_shEnter(QWidget *owner = nullptr);

    QString RightCode;                 // "ItemCancel", "ItemGive", "BillCancel", "ChangeNumber", "Discount", "TheCheckOut"
    QString CheckedUser;               // the accepted SU_ID; empty when cancelled
    QString ApprovedBy;                // the approving SU_ID; "n" when cancelled
    db::Money DiscountRate;            // for "Discount": the approver's role's rate

    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QPushButton *btnLogin;
    QPushButton *btnCancel;

public Q_SLOTS:
    void FormShow();
    void btnLoginClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The acceptance rules of an approval, apart from the dialog.
struct ApprovalOutcome {
    QString approver;       // SU_ID when accepted
    db::Money discountRate;
    QString refusal;        // the message when refused
    bool focusPassword = false;
    bool accepted() const { return !approver.isEmpty(); }
};
ApprovalOutcome checkApproval(const db::Database &db, const QString &rightCode, const QString &name,
                              const QString &password);
// The Sys_Roles column behind a right code; "" for an unknown code.
QString approvalRightColumn(const QString &rightCode);

} // namespace workstation
