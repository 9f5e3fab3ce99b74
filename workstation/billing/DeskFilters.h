#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"

class QButtonGroup;
class QGroupBox;

namespace workstation {

class TBasePage_frm;

namespace frontdesk {

// The query panel the front-desk lists share: dates, the member kind, card number and name,
// and the eight pickers (registering user, card type, wristband type and wristband, locker
// type and locker, venue type and venue), a resource's picker limited to the chosen type.
struct DeskFilters {
    common::DatePicker *edtStartDate = nullptr, *edtEndDate = nullptr;
    QGroupBox *grpMemType = nullptr;
    QButtonGroup *memTypes = nullptr;
    QLineEdit *edtMemberCode = nullptr, *edtKeRenName = nullptr;
    suppliers::PickBox edtDJYH, edtCardType, edtSPLX, edtSPH, edtCWGLX, edtCWG, edtCDLX, edtCD;

    // Builds the boxes into the page's query panel (extra rows go in after).
    QFormLayout *build(TBasePage_frm &page);
    // Both dates today and ticked.
    void today();
    // The member kind chosen ("" for all).
    QString memberType() const;

    // The bill aliases a list's query uses.
    struct Aliases {
        QString bill = QStringLiteral("o");       // SY_OpenOrder
        QString wristband = QStringLiteral("s");  // Bas_ShouPai
        QString locker = QStringLiteral("g");     // Bas_ChuWuGui
        QString venue = QStringLiteral("c");      // Bas_ChangDi
    };
    // The resource and user conditions (the user on userColumn) of the set boxes.
    void resourceConditions(suppliers::QueryConditions &c, const Aliases &a, const QString &userColumn) const;
};

// A radio group box of captions whose index is the choice.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &captions, int checked,
                      QButtonGroup *&buttons);

} // namespace frontdesk
} // namespace workstation
