#pragma once

#include "CardLookup.h"
#include "common/DataSet.h"
#include "database/members/PointsAccount.h"

#include <QObject>
#include <functional>

class QLineEdit;
class QPushButton;

namespace workstation {
class TBase_frm;
}

namespace workstation::members {

class CardReadControl;

// The card box of the points dialogs: the read button and Enter look the typed or read code
// up by the dialog's rules; an accepted card is the dialog's card until a later lookup
// refuses, and a refusal shows its message, clears the dialog's boxes and selects the box.
class PointsCardBox : public QObject {
    Q_OBJECT
public:
    // The lookup reads the given select-list items (over HY_Member a and HY_CardType b).
    PointsCardBox(TBase_frm *form, QLineEdit *box, QPushButton *readButton, db::members::CardLookupPolicy policy,
                  QStringList columns);

    // When the dialog is shown: the medium "200100" sets the read button up.
    void setUp();
    // Looks the code up (Enter, a read); runs the dialog's accepted or cleared handler.
    void lookup(const QString &code);

    bool hasCard() const { return m_card.isActive() && !m_card.isEmpty(); }
    common::Record card() const { return m_card.current(); }
    db::members::PointsCard pointsCard() const;
    // The box still shows the card's number or chip code.
    bool boxShowsCard() const;
    // OK's checks of the card: one found ("请输入会员卡号!") and the box still showing it
    // ("会员卡号[card]已更改,请查证!", warning box); the focus to the box when refused.
    bool requireUnchangedCard();
    CardReadControl *reader() const { return m_reader; }

    std::function<void()> onAccepted;  // the card's values to the boxes, the focus onwards
    std::function<void()> onCleared;   // the boxes emptied
    // A dialog whose rules the policy cannot state looks the code up itself (into `card`);
    // unset: lookupMemberCard with the policy.
    using LookupFunction = std::function<CardLookupResult(common::DataSet &card, const QString &code)>;
    void setLookup(LookupFunction lookup) { m_lookup = std::move(lookup); }

private:
    TBase_frm *m_form;
    QLineEdit *m_box;
    db::members::CardLookupPolicy m_policy;
    QStringList m_columns;
    common::DataSet m_card;
    CardReadControl *m_reader;
    LookupFunction m_lookup;
};

// A refused input: the information box (or the warning box), then the focus to the control.
// Always false.
bool refuseInput(QWidget *focus, const QString &text, bool warning = false);

// Runs the write of a points dialog's OK: a database error is logged and shows `failure`, a
// refusal its message (the focus to pointsBox when the points did not suffice); either way the
// dialog stays open. Saved: `success`, and the dialog closes with OK.
void savePoints(QDialog &dialog, const std::function<db::members::PointsOutcome()> &write, const QString &failure,
                const QString &success, QWidget *pointsBox);

} // namespace workstation::members
