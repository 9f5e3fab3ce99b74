/*
 * Links each member window class to the class name as text and, for all but two, to a Chinese
 * title, so that windows can be opened by name without the opener including their headers. Control
 * runs once through a flat list of calls to registerFormClass, which comes from the shell's
 * FormRegistry; nothing is kept here. The includes supply the class declarations that the template
 * arguments need.
 */
#include "MemberForms.h"

#include "UntHY_CardQuery.h"
#include "UntHY_CardTK.h"
#include "UntHY_CardTopUp.h"
#include "UntHY_CardTransfer.h"
#include "UntHY_CardWeiHu.h"
#include "UntHY_JCKCzDlg.h"
#include "UntHY_JFDH.h"
#include "UntHY_JiChuZL.h"
#include "UntHY_JiFenZJ.h"
#include "UntHY_Main.h"
#include "UntHY_MemBkDlg.h"
#include "UntHY_MemCzDlg.h"
#include "UntHY_MemDetailDlg.h"
#include "UntHY_MemJfDlg.h"
#include "UntHY_MemJiFenZJDlg.h"
#include "UntHY_MemTkDlg.h"
#include "UntHY_MemWhDlg.h"
#include "UntHY_MemYFKDlg.h"
#include "UntHY_MemZzDlg.h"
#include "UntHY_Member.h"
#include "UntHY_MemberDlg.h"
#include "UntHY_Points.h"
#include "UntHY_YuFaKa.h"
#include "UntHY_YuFaKaDlg.h"
#include "UntHY_leave.h"
#include "UntSys_EarlyWarningDlg.h"

#include "workstation/shell/FormRegistry.h"

namespace workstation {

// A class left out of this list is not registered here under its name, so a new member window
// needs both its include and its line below. The function tests no condition: the whole set is
// registered whatever the user or the settings.
void registerMemberForms()
{
    // The class stands twice, as the template argument and as text. The compiler checks only the
    // first, so renaming a class means changing the literal by hand, along with whatever opens the
    // window by the old name.
    registerFormClass<THY_JiChuZLfrm>(QStringLiteral("THY_JiChuZLfrm"), QStringLiteral("会员基础资料"));
    registerFormClass<THY_Memberfrm>(QStringLiteral("THY_Memberfrm"), QStringLiteral("储值卡会员"));
    registerFormClass<THY_JiCiCardfrm>(QStringLiteral("THY_JiCiCardfrm"), QStringLiteral("计次卡会员"));
    registerFormClass<THY_ShiDuanCardfrm>(QStringLiteral("THY_ShiDuanCardfrm"), QStringLiteral("时段卡会员"));
    registerFormClass<THY_KeShiCardfrm>(QStringLiteral("THY_KeShiCardfrm"), QStringLiteral("课时卡会员"));
    registerFormClass<THY_MemDetailDlg>(QStringLiteral("THY_MemDetailDlg"), QStringLiteral("会员信息"));
    registerFormClass<THY_MemberDlg>(QStringLiteral("THY_MemberDlg"), QStringLiteral("会员资料"));
    registerFormClass<THY_CardQuery>(QStringLiteral("THY_CardQuery"), QStringLiteral("会员查询"));
    registerFormClass<THY_Pointsfrm>(QStringLiteral("THY_Pointsfrm"), QStringLiteral("积分礼品"));
    registerFormClass<THY_JFDHfrm>(QStringLiteral("THY_JFDHfrm"), QStringLiteral("积分兑换"));
    // Titles may repeat: this dialog and THY_JFDHfrm are both "积分兑换", and the next two lines share
    // "积分增减". Only the class name tells two entries apart, so don't search by title.
    registerFormClass<THY_MemJfDlg>(QStringLiteral("THY_MemJfDlg"), QStringLiteral("积分兑换"));
    registerFormClass<THY_JiFenZJ>(QStringLiteral("THY_JiFenZJ"), QStringLiteral("积分增减"));
    registerFormClass<THY_MemJiFenZJDlg>(QStringLiteral("THY_MemJiFenZJDlg"), QStringLiteral("积分增减"));
    registerFormClass<THY_leavefrm>(QStringLiteral("THY_leavefrm"), QStringLiteral("会员请假"));
    // This class and the next are registered without a title, leaving that argument to the default
    // of registerFormClass.
    registerFormClass<TSys_EarlyWarningDlg>(QStringLiteral("TSys_EarlyWarningDlg"));
    registerFormClass<THYMain_frm>(QStringLiteral("THYMain_frm"));
    registerFormClass<THY_YuFaKaDlg>(QStringLiteral("THY_YuFaKaDlg"), QStringLiteral("预售发卡"));
    registerFormClass<THY_MemYFKDlg>(QStringLiteral("THY_MemYFKDlg"), QStringLiteral("预发卡"));
    registerFormClass<THY_YuFaKa>(QStringLiteral("THY_YuFaKa"), QStringLiteral("会员卡预售"));
    // Four top-up dialogs follow, one for each card kind named in the titles of the four registers
    // above: 储值卡, 计次卡, 课时卡 and 时段卡.
    registerFormClass<THY_MemCzDlg>(QStringLiteral("THY_MemCzDlg"), QStringLiteral("储值卡充值"));
    registerFormClass<THY_JCKCzDlg>(QStringLiteral("THY_JCKCzDlg"), QStringLiteral("计次卡充值"));
    registerFormClass<THY_KSKCzDlg>(QStringLiteral("THY_KSKCzDlg"), QStringLiteral("课时卡充值"));
    registerFormClass<THY_SDKCzDlg>(QStringLiteral("THY_SDKCzDlg"), QStringLiteral("时段卡充值"));
    registerFormClass<THY_CardTopUp>(QStringLiteral("THY_CardTopUp"), QStringLiteral("会卡充值"));
    registerFormClass<THY_CardWeiHu>(QStringLiteral("THY_CardWeiHu"), QStringLiteral("会卡维护"));
    registerFormClass<THY_MemWhDlg>(QStringLiteral("THY_MemWhDlg"), QStringLiteral("卡维护"));
    registerFormClass<THY_MemBkDlg>(QStringLiteral("THY_MemBkDlg"), QStringLiteral("补换卡"));
    registerFormClass<THY_CardTransfer>(QStringLiteral("THY_CardTransfer"), QStringLiteral("会卡转账"));
    registerFormClass<THY_MemZzDlg>(QStringLiteral("THY_MemZzDlg"), QStringLiteral("会员转帐"));
    registerFormClass<THY_CardTK>(QStringLiteral("THY_CardTK"), QStringLiteral("会卡退卡"));
    registerFormClass<THY_MemTkDlg>(QStringLiteral("THY_MemTkDlg"), QStringLiteral("会员退卡"));
}

} // namespace workstation
