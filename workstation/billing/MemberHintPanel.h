#pragma once

#include "database/Database.h"

#include <QFrame>
#include <QHash>

class QLabel;
class QPushButton;
class QTabWidget;

namespace workstation {

// The member panel of the front-desk screens: the card's row of HY_MemberView on the tab
// "会员信息" (name, card, card type and state, balance, points, totals, dates, adviser,
// trainer, salesman, last visit, overdraft, remarks), the strip of counts and fees by card
// kind, and the member's photo. Its button "Cancel" hides it.
class MemberHintPanel : public QFrame {
    Q_OBJECT
public:
    explicit MemberHintPanel(QWidget *parent);

    // Loads the card; false (the panel left hidden) when the card has no row.
    bool showCard(const db::Database &db, const QString &cardCode);
    // The text shown for a field of the view ("" when the panel has no box for it).
    QString shownValue(const QString &field) const;

    // Where the panel goes beside a tile (both in the window's client coordinates): right of
    // it, or left when it does not fit; below it by the button strip and a tile's height, or
    // above when it does not fit; never below 0.
    static QPoint positionBeside(const QRect &tile, const QSize &panel, const QSize &client, int stripHeight);

    QTabWidget *pgcMember;
    QWidget *tsMember;        // "会员信息"
    QWidget *GJiCi;           // the strip of counts and fees
    QLabel *imgPhoto;
    QPushButton *btnCancel;   // "Cancel"

private:
    QHash<QString, QLabel *> m_values;   // by field, lower case
    QHash<QString, QWidget *> m_stripCells;  // the strip's count cells, by field
};

} // namespace workstation
