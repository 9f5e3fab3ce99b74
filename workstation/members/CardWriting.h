#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Putting a member card onto the club's card medium: the chip code onto a magnetic stripe,
// a code into a contact card's field "CardCode", a contactless card's serial into a box.
// The writers change only the dialog's boxes (the dialog's save writes the card record) and
// keep the issued mark, which refuses a second card for the same member.
namespace workstation::members {

// The boxes a writer reads and fills, by the card record's field names ("ChipCode",
// "CardCode", "MemberName", "CardTypeCode", "CardTypeName", "CardJiFen", "JiFenTotal",
// "CardYuE", "CardEndDate"), with their texts as shown.
struct CardWriteBoxes {
    std::function<QString(const QString &field)> text;
    std::function<void(const QString &field, const QString &value)> setText;
};

// Where the dialogs differ: which box the contact card receives, which box takes the
// contactless serial, and the boxes that must be filled first (tested in order).
struct CardWriteRules {
    struct Required {
        QString field;
        QString message;
        bool contactOnly = false;   // only for a contact card ("200110" "1")
    };
    QString contactWrites = QStringLiteral("CardCode");
    QString serialGoesTo = QStringLiteral("CardCode");
    QList<Required> required;

    // The visual card's face text from the boxes at `now`; unset: the register's face
    // (visualCardText).
    std::function<QString(const CardWriteBoxes &boxes, const QStringList &heads, const QStringList &foots,
                          const QDateTime &now)>
        faceText;
    // The member register's: the chip code (contact card only), name, card number, card type.
    static CardWriteRules memberRegister();
    // A replacement card's: the chip code (contact card only), card number, card type, and
    // its own face (replacementCardText).
    static CardWriteRules replacement();
};

// The club's visual-card settings (sys_Parameter): printing on ("isVisualCard" "y"), the
// device's port setting and the five head and foot lines.
struct VisualCardSettings {
    bool enabled = false;
    QString port;
    QStringList heads, foots;
    static VisualCardSettings read(const db::Database &db);
};

class CardWriter {
public:
    CardWriter(CardWriteBoxes boxes, CardWriteRules rules) : m_boxes(std::move(boxes)), m_rules(std::move(rules)) {}

    // The issued mark: set by a successful write; the dialog clears it when it shows another
    // member's card or starts a new one.
    bool issued() const { return m_issued; }
    void clearIssued() { m_issued = false; }

    // The chip-code box's text onto the stripe.
    void WriteMagneticCard();
    // By the IC reader kind ("200110"): "1" the contact card's field, "2" the serial read.
    // Returns true when the card was issued.
    bool WriteICCard(const QString &readerKind);
    // The visual card: the required boxes (all of them), then, when printing is on, the
    // card-number box takes the chip code, the face text is composed at `now` and written.
    void BuildVisualCardText(const VisualCardSettings &settings, const QDateTime &now);
    // Sends the card number (the chip code) and the face text to the device on `port`
    // (the VisualCardCom setting); the mark is set when the device took them, cleared when
    // it failed. A device that stays busy shows "可视卡读写器无响应!".
    void WriteVisualCard(const QString &text, const QString &port);

private:
    bool refusedAsIssued();
    bool refusedAsMissing(bool contact);
    CardWriteBoxes m_boxes;
    CardWriteRules m_rules;
    bool m_issued = false;
};

// The visual card's printed text: every line ended by LF then CR. `heads` and `foots` are
// the five head and foot lines (empty ones left out); `cardNumber` is the number the card is
// issued with; `now` gives the issue date ("yy-MM-dd") and time ("HH:mm").
QString visualCardText(const QStringList &heads, const QStringList &foots, const QString &cardTypeName,
                       const QString &cardNumber, const QString &points, const QString &pointsTotal,
                       const QString &balance, const QString &endDate, const QDateTime &now);

// A replacement card's printed text: heads, an empty line, type, number, balance, points,
// issue time ("yy-MM-dd HH:mm"), end date, an empty line, then 22 asterisks and the foots when
// one is set. Every line ended by LF then CR.
QString replacementCardText(const QStringList &heads, const QStringList &foots, const QString &cardTypeName,
                            const QString &cardNumber, const QString &balance, const QString &points,
                            const QString &endDate, const QDateTime &now);

} // namespace workstation::members
