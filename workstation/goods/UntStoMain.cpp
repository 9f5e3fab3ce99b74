/*
 * Builds the window from one table: the constructor walks kEntries, makes an action for each row,
 * stores it in its member and wires it to open the page class the row names. The navigation groups
 * are then filled by looking those actions up by object name, so the actions must exist first.
 * FormShow later shows or hides whole groups by the actions' visibility and category. StoMain_frm
 * is shared state, set by the constructor and cleared by the destructor.
 */
#include "UntStoMain.h"

namespace workstation {

TStoMain_frm *StoMain_frm = nullptr;

namespace {

// A new page needs a row here, a QAction member and, to appear in the bar, its name in one of the
// order lists below. The category must equal one of the literals FormShow tests, or the action
// counts for no group.
struct Entry {
    QAction *TStoMain_frm::*action;
    const char *name, *category, *caption, *className;
    int image;
};

// The action list in its order.
const Entry kEntries[] = {
    {&TStoMain_frm::actXMZL, "actXMZL", "基础资料", "项目字典", "TSP_JCZLfrm", 36},
    {&TStoMain_frm::actCKZL, "actCKZL", "基础资料", "仓库资料", "TSp_Storefrm", 12},
    {&TStoMain_frm::actGYSZL, "actGYSZL", "基础资料", "供应商资料", "TSp_Supplierfrm", 35},
    {&TStoMain_frm::actGYSPrice, "actGYSPrice", "基础资料", "供应商报价", "TSp_SupPricefrm", 31},
    {&TStoMain_frm::actSPXM, "actSPXM", "商品管理", "商品资料", "TSP_ItemDetailfrm", 27},
    {&TStoMain_frm::actJFRule, "actJFRule", "商品管理", "计费规则", "TSP_PriceRulefrm", 28},
    {&TStoMain_frm::actCGDD, "actCGDD", "仓库管理", "采购订单", "TSp_PurchaseOrderfrm", 21},
    {&TStoMain_frm::actCGRK, "actCGRK", "仓库管理", "采购入库", "TSp_CGRKfrm", 25},
    {&TStoMain_frm::actTLRK, "actTLRK", "仓库管理", "退料入库", "TSp_TLRKfrm", 25},
    {&TStoMain_frm::actXSTH, "actXSTH", "仓库管理", "销售退货", "TSp_XSTHfrm", 25},
    {&TStoMain_frm::actPYRK, "actPYRK", "仓库管理", "盘盈入库", "TSp_PYRKfrm", 25},
    {&TStoMain_frm::actCGTH, "actCGTH", "仓库管理", "退货出库", "TSp_CGTHfrm", 26},
    {&TStoMain_frm::actLLCK, "actLLCK", "仓库管理", "领料出库", "TSp_LLCKfrm", 26},
    {&TStoMain_frm::actXSCK, "actXSCK", "仓库管理", "销售出库", "TSp_XSCKfrm", 26},
    {&TStoMain_frm::actPKCK, "actPKCK", "仓库管理", "盘亏出库", "TSp_PKCKfrm", 26},
    {&TStoMain_frm::actCKDB, "actCKDB", "仓库管理", "仓库调拨", "TSp_CKDBfrm", 15},
    {&TStoMain_frm::actSPKC, "actSPKC", "仓库管理", "商品库存", "TSp_stockfrm", 31},
    {&TStoMain_frm::actKCYJ, "actKCYJ", "仓库管理", "库存预警", "TSp_stockWarnfrm", 17},
    {&TStoMain_frm::actPDZY, "actPDZY", "仓库管理", "商品盘点", "TSp_TakeStockfrm", 16},
    {&TStoMain_frm::actMonthStock, "actMonthStock", "仓库管理", "仓库月结", "TSp_MonthStockfrm", 19},
    {&TStoMain_frm::actYFZW, "actYFZW", "仓库管理", "应付账务", "TSP_YFAccfrm", 32},
};

// The navigation bar's entries, by group, in their order.
const char *const kGoodsOrder[] = {"actSPXM", "actJFRule"};
// The bar's order differs from that of kEntries: actLLCK stands before actCGTH here, the other way
// round in the table.
const char *const kStoreOrder[] = {"actCGDD", "actCGRK", "actTLRK", "actXSTH", "actPYRK", "actLLCK", "actCGTH",
                                   "actXSCK", "actPKCK", "actCKDB", "actSPKC", "actPDZY", "actMonthStock"};
const char *const kBaseOrder[] = {"actXMZL", "actCKZL", "actGYSZL", "actGYSPrice"};

} // namespace

TStoMain_frm::TStoMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("StoMain_frm"));
    setWindowTitle(QStringLiteral("商品管理"));
    // Closing the module frees it with its tabs.
    setAttribute(Qt::WA_DeleteOnClose);
    StoMain_frm = this;

    for (const Entry &e : kEntries) {
        QAction *a = addFunction(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.image);
        a->setProperty("category", QString::fromUtf8(e.category));
        this->*e.action = a;
        // The class name and image are copied into the lambda because it outlives the loop. The
        // caption is read from the action at the click, so a later change of its text reaches the
        // page.
        connect(a, &QAction::triggered, this, [this, a, cls = QString::fromLatin1(e.className), image = e.image] {
            OpenPageByName(cls, image, a->text().trimmed());
        });
    }
    // The outer loop runs over the names, so the order list and not actlstMain sets the sequence.
    // A name that matches no action's object name is passed over without an error.
    const auto group = [this](const char *name, const char *caption, const auto &order) {
        QWidget *g = addNavGroup(QString::fromUtf8(caption));
        g->setObjectName(QString::fromLatin1(name));
        for (const char *entry : order)
            for (QAction *a : std::as_const(actlstMain))
                if (a->objectName() == QLatin1StringView(entry))
                    addNavItem(g, a);
        return g;
    };
    dxGrpSP = group("dxGrpSP", "商品管理", kGoodsOrder);
    dxGrpStore = group("dxGrpStore", "仓库管理", kStoreOrder);
    dxGrpBase = group("dxGrpBase", "基础资料", kBaseOrder);
    // A click on its header closes the hub.
    dxGrpSto_Close = addNavCommandGroup(QStringLiteral("关闭"), [this] { dxGrpSto_CloseClick(); });
    dxGrpSto_Close->setObjectName(QStringLiteral("dxGrpSto_Close"));
}

TStoMain_frm::~TStoMain_frm()
{
    // A window freed after a newer one was built must leave the newer one's pointer alone.
    if (StoMain_frm == this)
        StoMain_frm = nullptr;
}

void TStoMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow(); // each action visible exactly when the user may open it
    // A group shows when a visible action is of its category (the two without an entry count
    // for "仓库管理"); "关闭" always.
    const auto anyVisible = [this](const QString &category) {
        for (QAction *a : std::as_const(actlstMain))
            if (a->isVisible() && a->property("category").toString() == category)
                return true;
        return false;
    };
    setNavGroupShown(dxGrpSP, anyVisible(QStringLiteral("商品管理")));
    setNavGroupShown(dxGrpStore, anyVisible(QStringLiteral("仓库管理")));
    setNavGroupShown(dxGrpBase, anyVisible(QStringLiteral("基础资料")));
}

void TStoMain_frm::dxGrpSto_CloseClick()
{
    // With WA_DeleteOnClose Qt defers the deletion to the event loop, so the click handler that
    // led here can still return through the window's own widgets.
    close();
}

} // namespace workstation
