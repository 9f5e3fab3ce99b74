#pragma once

#include "CardLookup.h"
#include "database/members/CardTopUp.h"
#include "workstation/shell/BaseDialog.h"

#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;

namespace common {
class DataSet;
}

namespace workstation::members {

class CardReadControl;
class TopUpPayments;

// What the card money dialogs share: the public card code a caller may preset, the card box
// with its read button, the lookup by the dialog's rules into qryMember, the test that the
// card box still names the card held, Enter in the boxes that act on it, the receipt design
// button, and the save that commits, says "充值成功!" and prints after the commit.
class TopUpDialog : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString CardCode MEMBER CardCode)
public:
    // The card held: preset by the caller, set by an accepted lookup, emptied by a refusal.
    QString CardCode;

    QLineEdit *edtCardCode;
    QPushButton *btnReadCard;
    QPushButton *btnZDSJ;   // "账单设计"
    common::DataSet *qryMember;

    // The "200170" setting as read at show: the save uses it.
    const QString &StartSetting() const { return m_startSetting; }

public Q_SLOTS:
    void FormShow() override;
    virtual void btnReadCardClick();
    virtual void btnZDSJClick();
    virtual void btnOKClick() = 0;
    // Finds and checks the card by the dialog's rules; true when accepted.
    virtual bool LookupMemberCard(const QString &code);

protected:
    TopUpDialog(QWidget *owner, db::members::CardLookupPolicy policy, QStringList columns, QString receiptMenuName);

    // After a lookup or the preset card: show the card (accepted) or clear the boxes.
    virtual void showCard(bool accepted) = 0;
    // The checks every dialog's OK starts with: a card held ("请输入会员卡号!") and the card
    // box still naming it ("会员卡号[...]已更改,请查证!").
    bool cardStillHeld();
    // A refusal that places the focus (and selects the box's text).
    static bool refuse(QWidget *focus, const QString &message);
    // The save request with the card, business day, shift, user and "200170".
    db::members::topup::Request newRequest();
    // Saves, then (committed) prints the receipt of menuId with prepare opening its data sets
    // and closes with OK; a failure leaves the dialog open with its lines.
    void saveAndClose(const db::members::topup::Request &request, const QString &menuId,
                      const std::function<void(const db::members::topup::Saved &)> &prepare);

private:
    db::members::CardLookupPolicy m_policy;
    QStringList m_columns;
    QString m_receiptMenuName;
    QString m_startSetting;
    CardReadControl *m_reader;
};

} // namespace workstation::members
