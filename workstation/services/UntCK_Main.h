#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation {

// "操课管理": the module of group courses, private coaching and sparring partners. Its pages
// open as tabs by class name; "预约课程", "课程安排" and "私教消费" open as modal dialogs.
// A group shows when one of its visible entries belongs to it; "关闭" closes the hub.
class TCKMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit TCKMain_frm(QWidget *owner = nullptr);

    QWidget *grpCourses, *grpCoaching, *grpSparring, *grpClose;
    QAction *actKeChengOrder, *actKeChengOrderQuery, *actKeChengAnPai, *actPaiKeQuery, *actKeChengSet, *actSJGM, *actSJYY,
        *actSJXF, *actXFMX, *actSJJG, *actPLTC, *actPLZT, *actPLDJ, *actTcRule;

public Q_SLOTS:
    void FormShow() override;
    void dxNavBar1Group4Click();
};

} // namespace workstation
