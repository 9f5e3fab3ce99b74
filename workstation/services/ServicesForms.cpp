/*
 * Enters the service forms into the form registry, so that other code can open them by class name
 * without including their headers. The headers are needed here because each registration names the
 * form's type as a template argument. Registration has to run before the first lookup of one of
 * these names.
 */
#include "ServicesForms.h"

#include "UntCK_Main.h"
#include "UntSY_CDKDDlg.h"
#include "UntSY_ChangDiKaiDan.h"
#include "UntSY_ChangDiOrder.h"
#include "UntSY_ChangDiOrderDlg.h"
#include "UntSY_GHSJDlg.h"
#include "UntSY_KeChengAnPai.h"
#include "UntSY_KeChengOrder.h"
#include "UntSY_KeChengOrderDlg.h"
#include "UntSY_KeChengOrderQuery.h"
#include "UntSY_PLTcDetail.h"
#include "UntSY_PLTcRule.h"
#include "UntSY_PeiLStatus.h"
#include "UntSY_PaiKeQuery.h"
#include "UntSY_PrivateTeach.h"
#include "UntSY_PrivateTeachOrder.h"
#include "UntSY_PrivateTeachOrderDlg.h"
#include "UntSY_PrivateTeachXF.h"
#include "UntSY_SJJG.h"
#include "UntSY_SJXFDetailDlg.h"
#include "UntSY_SJXFDlg.h"
#include "UntSY_ZRSJDlg.h"
#include "UntSys_KeChengZL.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

// The name is passed as text beside the type, and the compiler does not compare the two. A
// misspelt or renamed string still builds, but a lookup by the expected name would then miss the
// form.
void registerServicesForms()
{
    registerFormClass<TSY_PrivateTeachfrm>(QStringLiteral("TSY_PrivateTeachfrm"), QStringLiteral("私教购买"));
    // The second text does not follow from the class name: this Dlg class has one, while several
    // others are registered without.
    registerFormClass<TSY_SJXFDlg>(QStringLiteral("TSY_SJXFDlg"), QStringLiteral("私教消费"));
    registerFormClass<TSY_PrivateTeachXFfrm>(QStringLiteral("TSY_PrivateTeachXFfrm"), QStringLiteral("私教消费明细"));
    // Registered by class name alone, with no second text.
    registerFormClass<TSY_SJXFDetailDlg>(QStringLiteral("TSY_SJXFDetailDlg"));
    registerFormClass<TSY_GHSJDlg>(QStringLiteral("TSY_GHSJDlg"));
    registerFormClass<TSY_ZRSJDlg>(QStringLiteral("TSY_ZRSJDlg"));
    registerFormClass<TSY_SJJGfrm>(QStringLiteral("TSY_SJJGfrm"), QStringLiteral("私教价格"));
    registerFormClass<TSY_ChangDiOrderDlg>(QStringLiteral("TSY_ChangDiOrderDlg"));
    registerFormClass<TSY_CDKDDlg>(QStringLiteral("TSY_CDKDDlg"));
    registerFormClass<TSY_ChangDiKaiDan>(QStringLiteral("TSY_ChangDiKaiDan"), QStringLiteral("场地开单"));
    registerFormClass<TSY_ChangDiOrder>(QStringLiteral("TSY_ChangDiOrder"), QStringLiteral("场地预订"));
    registerFormClass<TSY_PrivateTeachOrderDlg>(QStringLiteral("TSY_PrivateTeachOrderDlg"));
    registerFormClass<TSY_PrivateTeachOrder>(QStringLiteral("TSY_PrivateTeachOrder"), QStringLiteral("私教预约"));
    registerFormClass<TSys_KeChengZLfrm>(QStringLiteral("TSys_KeChengZLfrm"), QStringLiteral("课程资料"));
    registerFormClass<TSY_KeChengAnPai>(QStringLiteral("TSY_KeChengAnPai"), QStringLiteral("课程安排"));
    registerFormClass<TSY_PaiKeQuery>(QStringLiteral("TSY_PaiKeQuery"), QStringLiteral("排课查询"));
    registerFormClass<TSY_KeChengOrder>(QStringLiteral("TSY_KeChengOrder"), QStringLiteral("预约课程"));
    registerFormClass<TSY_KeChengOrderDlg>(QStringLiteral("TSY_KeChengOrderDlg"));
    registerFormClass<TSY_KeChengOrderQuery>(QStringLiteral("TSY_KeChengOrderQuery"), QStringLiteral("预约查询"));
    // This form and the next share the text 陪练等级, so only the class name tells them apart.
    registerFormClass<TSY_PLTcRulefrm>(QStringLiteral("TSY_PLTcRulefrm"), QStringLiteral("陪练等级"));
    // No include carries this class's name; its declaration comes in through one of the other
    // headers.
    registerFormClass<TSY_PLDJfrm>(QStringLiteral("TSY_PLDJfrm"), QStringLiteral("陪练等级"));
    registerFormClass<TSY_PLTcDetailfrm>(QStringLiteral("TSY_PLTcDetailfrm"), QStringLiteral("陪练提成"));
    registerFormClass<TSY_PeiLStatus>(QStringLiteral("TSY_PeiLStatus"), QStringLiteral("陪练员状态"));
    // Also without a second text, although its name does not end in Dlg.
    registerFormClass<TCKMain_frm>(QStringLiteral("TCKMain_frm"));
}

} // namespace workstation
