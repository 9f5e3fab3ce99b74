/*
 * Ties the front desk's bill windows to the form registry: each call pairs a window class with its
 * class name as text, and some also pass a caption. Including or linking this code registers
 * nothing by itself. The names become known only when registerBillingForms runs, so it has to run
 * before a window is looked up by one of them.
 */
#include "BillingForms.h"

#include "UntFrmSY_EditPriceItem.h"
#include "UntHY_JiCiCardDiKouDlg.h"
#include "UntPub_ChangDiChoiceDlg.h"
#include "UntPub_DropDownForm.h"
#include "UntSYMain_frm.h"
#include "UntSY_BingDanDlg.h"
#include "UntSY_CWGHire.h"
#include "UntSY_CWGHireLog.h"
#include "UntSY_ChuWuDlg.h"
#include "UntSY_GHSPDlg.h"
#include "UntSY_ItemDetailDlg.h"
#include "UntSY_ItemJZDlg.h"
#include "UntSY_ItemXDDlg.h"
#include "UntSY_SPKDDlg.h"
#include "UntSY_ShouPaiKaiDan.h"
#include "UntSY_ShouYaJinDlg.h"
#include "UntSY_TheCheckOutfrm.h"
#include "UntSY_XuPaiDlg.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerBillingForms()
{
    // The text repeats the class name by hand and the compiler does not compare it with the
    // template argument, so renaming a class means changing both, along with any code that looks
    // the name up.
    registerFormClass<TPub_ChangDiChoiceDlg>(QStringLiteral("TPub_ChangDiChoiceDlg"));
    registerFormClass<TFrmSY_EditPriceItem>(QStringLiteral("TFrmSY_EditPriceItem"));
    registerFormClass<TPub_DropDownForm>(QStringLiteral("TPub_DropDownForm"));
    registerFormClass<TSY_ItemDetailDlg>(QStringLiteral("TSY_ItemDetailDlg"));
    registerFormClass<TSY_ShouYaJinDlg>(QStringLiteral("TSY_ShouYaJinDlg"));
    registerFormClass<TSY_YaJinDetailDlg>(QStringLiteral("TSY_YaJinDetailDlg"));
    registerFormClass<TSY_ChuWuDlg>(QStringLiteral("TSY_ChuWuDlg"));
    registerFormClass<TSY_BingDanDlg>(QStringLiteral("TSY_BingDanDlg"));
    registerFormClass<TSY_ChaiDanDlg>(QStringLiteral("TSY_ChaiDanDlg"));
    registerFormClass<TSY_GHSPDlg>(QStringLiteral("TSY_GHSPDlg"));
    registerFormClass<TSY_GHCWGDlg>(QStringLiteral("TSY_GHCWGDlg"));
    registerFormClass<TSY_ItemJZDlg>(QStringLiteral("TSY_ItemJZDlg"));
    // The second argument is a caption, here 超市销售; the windows without one are registered by name
    // alone.
    registerFormClass<TSY_ItemXDDlg>(QStringLiteral("TSY_ItemXDDlg"), QStringLiteral("超市销售"));
    registerFormClass<TSY_SPKDDlg>(QStringLiteral("TSY_SPKDDlg"));
    registerFormClass<TFrmSY_MainPaiChoiceDlg>(QStringLiteral("TFrmSY_MainPaiChoiceDlg"));
    registerFormClass<TSY_XuPaiDlg>(QStringLiteral("TSY_XuPaiDlg"));
    registerFormClass<THY_JiCiCardDiKouDlg>(QStringLiteral("THY_JiCiCardDiKouDlg"));
    registerFormClass<TSY_ShouPaiKaiDan>(QStringLiteral("TSY_ShouPaiKaiDan"), QStringLiteral("手牌开单"));
    registerFormClass<TSY_TheCheckOutfrm>(QStringLiteral("TSY_TheCheckOutfrm"), QStringLiteral("账单查询"));
    registerFormClass<TSY_CWGHire>(QStringLiteral("TSY_CWGHire"), QStringLiteral("储柜租用"));
    registerFormClass<TSY_CWGHireLog>(QStringLiteral("TSY_CWGHireLog"), QStringLiteral("租用查询"));
    registerFormClass<TSYMain_frm>(QStringLiteral("TSYMain_frm"));
}

} // namespace workstation
