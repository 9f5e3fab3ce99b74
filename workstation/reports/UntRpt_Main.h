#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation::reports {

// "报表管理": the report pages in the groups "营业报表", "会员报表" and "人事报表" of the
// navigation bar, each entry opening its page (by its registered class) as a tab under the
// entry's caption, and "关闭", which closes the centre (it frees itself, so the main window's
// button makes a new one the next time).
class TRptMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit TRptMain_frm(QWidget *owner = nullptr);

    QWidget *grpYY;    // "营业报表"
    QWidget *grpHY;    // "会员报表"
    QWidget *grpRS;    // "人事报表"
    QWidget *grpClose; // "关闭"

    // The image of each group's entries.
    static int imageOf(const QString &group);

public Q_SLOTS:
    void FormShow() override;
    void dxNavBar1Group4Click();
    // An entry: its page under the entry's caption; "员工个人档案" opens nothing.
    void OpenEntry(QAction *action);
};

} // namespace workstation::reports
