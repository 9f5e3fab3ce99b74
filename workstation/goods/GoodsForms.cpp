/*
 * Makes the goods windows known to the shell's form registry, so that they can be found by a class
 * name given as text. Each call ties a window class to the text of its own name, and the pages add
 * a menu title. The function only registers and opens no window, so it has to run before the first
 * goods window is asked for by name.
 */
#include "GoodsForms.h"

#include "UntPub_ItemChoiceDlg.h"
#include "UntSp_CGRK.h"
#include "UntSp_CKDB.h"
#include "UntStoMain.h"
#include "UntSP_ItemDetail.h"
#include "UntSP_JCZL.h"
#include "UntSP_PriceRule.h"
#include "UntSP_YFAcc.h"
#include "UntSp_ItemBinding.h"
#include "UntSp_PKCK.h"
#include "UntSp_PYRK.h"
#include "UntSp_MonthStock.h"
#include "UntSp_SpecialPrice.h"
#include "UntSp_Stock.h"
#include "UntSp_PurchaseOrder.h"
#include "UntSp_SupPrice.h"
#include "UntSp_Supplier.h"
#include "UntSp_Store.h"
#include "UntSp_TakeStock.h"
#include "UntSp_XSCK.h"
#include "UntSp_XSTH.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

// The template argument and the first text must name the same class: the compiler checks the
// former, but a misspelt text would still compile and leave the window registered under a wrong
// name. A new goods window needs its header above and one line here.
void registerGoodsForms()
{
    // A page is registered under its menu row's name (the goods hub's entry).
    registerFormClass<TSP_JCZLfrm>(QStringLiteral("TSP_JCZLfrm"), QStringLiteral("项目字典"));
    registerFormClass<TSp_Storefrm>(QStringLiteral("TSp_Storefrm"), QStringLiteral("仓库资料"));
    registerFormClass<TSp_Supplierfrm>(QStringLiteral("TSp_Supplierfrm"), QStringLiteral("供应商资料"));
    registerFormClass<TSp_SupPricefrm>(QStringLiteral("TSp_SupPricefrm"), QStringLiteral("供应商报价"));
    registerFormClass<TSp_PurchaseOrderfrm>(QStringLiteral("TSp_PurchaseOrderfrm"), QStringLiteral("采购订单"));
    registerFormClass<TSP_YFAccfrm>(QStringLiteral("TSP_YFAccfrm"), QStringLiteral("应付账务"));
    registerFormClass<TSP_ItemDetailfrm>(QStringLiteral("TSP_ItemDetailfrm"), QStringLiteral("商品资料"));
    registerFormClass<TSP_PriceRulefrm>(QStringLiteral("TSP_PriceRulefrm"), QStringLiteral("计费规则"));
    registerFormClass<TSp_stockfrm>(QStringLiteral("TSp_stockfrm"), QStringLiteral("商品库存"));
    registerFormClass<TSp_stockWarnfrm>(QStringLiteral("TSp_stockWarnfrm"), QStringLiteral("库存预警"));
    registerFormClass<TSp_MonthStockfrm>(QStringLiteral("TSp_MonthStockfrm"), QStringLiteral("仓库月结"));
    registerFormClass<TSp_TakeStockfrm>(QStringLiteral("TSp_TakeStockfrm"), QStringLiteral("商品盘点"));
    // Registered by class name alone, without a title, although it stands among the pages.
    registerFormClass<TSp_StorePdDlg>(QStringLiteral("TSp_StorePdDlg"));
    registerFormClass<TSp_PKCKfrm>(QStringLiteral("TSp_PKCKfrm"), QStringLiteral("盘亏出库"));
    registerFormClass<TSp_PYRKfrm>(QStringLiteral("TSp_PYRKfrm"), QStringLiteral("盘盈入库"));
    registerFormClass<TSp_XSCKfrm>(QStringLiteral("TSp_XSCKfrm"), QStringLiteral("销售出库"));
    registerFormClass<TSp_XSTHfrm>(QStringLiteral("TSp_XSTHfrm"), QStringLiteral("销售退货"));
    registerFormClass<TSp_CGRKfrm>(QStringLiteral("TSp_CGRKfrm"), QStringLiteral("采购入库"));
    // Has no header of its own name above; like TSp_LLCKfrm and TSp_TLRKfrm below, the class comes
    // in through another window's header.
    registerFormClass<TSp_CGTHfrm>(QStringLiteral("TSp_CGTHfrm"), QStringLiteral("退货出库"));
    registerFormClass<TSp_CKDBfrm>(QStringLiteral("TSp_CKDBfrm"), QStringLiteral("仓库调拨"));
    registerFormClass<TSp_LLCKfrm>(QStringLiteral("TSp_LLCKfrm"), QStringLiteral("领料出库"));
    registerFormClass<TSp_TLRKfrm>(QStringLiteral("TSp_TLRKfrm"), QStringLiteral("退料入库"));
    // From here on no title is passed, so these windows are registered under their class names
    // only.
    registerFormClass<TStoMain_frm>(QStringLiteral("TStoMain_frm"));
    registerFormClass<TPub_ItemChoiceDlg>(QStringLiteral("TPub_ItemChoiceDlg"));
    registerFormClass<TSp_SpecialPriceDlg>(QStringLiteral("TSp_SpecialPriceDlg"));
    registerFormClass<TSp_ItemBindingDlg>(QStringLiteral("TSp_ItemBindingDlg"));
}

} // namespace workstation
