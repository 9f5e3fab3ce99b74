#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QBitArray>

class QAction;
class QLabel;
class QMenu;
class QTableWidget;

namespace workstation {

// The login hours of a role as a week of hours: 7 days by 24 hours, green where signing in
// is allowed, red where not. Double click toggles an hour; the popup sets or clears the
// selected rectangle. OK hands the edited text back in HoursText.
class TSys_LoginTimes : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSys_LoginTimes(QWidget *owner = nullptr);

    QString RoleID;
    QString RoleName;
    QString HoursText; // in and out: 28 characters, six hours each

    QLabel *lblRole;
    QLabel *lblHint;
    QLabel *lblRed, *lblGreen;
    QTableWidget *sgTimes;
    QMenu *pmTimes;
    QAction *actValid, *actInvalid;   // "设置有效", "设置无效"
    QPushButton *btnValid, *btnInvalid; // "有效", "无效" (hidden)

    // The working copy: whether the hour of a cell (row and column from 1) is allowed.
    bool isAllowed(int row, int column) const;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    virtual void sgTimesDblClick();
    virtual void actValidExecute();
    virtual void actInvalidExecute();

private:
    void setSelected(bool allowed);
    QBitArray m_hours;
};

} // namespace workstation
