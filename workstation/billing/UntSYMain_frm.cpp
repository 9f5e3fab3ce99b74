#include "UntSYMain_frm.h"

#include "workstation/shell/CounterSale.h"

namespace workstation {

namespace {

struct Entry {
    QAction *TSYMain_frm::*action;
    const char *name, *caption, *category, *className;  // className empty: the hub's own handler
    int image;
    bool leave;  // under "会员离场"
};

const Entry kEntries[] = {
    {&TSYMain_frm::actTheCheckOut, "actTheCheckOut", "账单查询", "收银中心", "TSY_TheCheckOutfrm", 34, false},
    {&TSYMain_frm::actKSJZ, "actKSJZ", "快速结账", "收银中心", "", 22, false},
    {&TSYMain_frm::actCSXS, "actCSXS", "超市销售", "收银中心", "", 21, false},
    {&TSYMain_frm::actChangDiOrder, "actChangDiOrder", "场地预订", "收银中心", "TSY_ChangDiOrder", 17, false},
    {&TSYMain_frm::actCWGZhuYong, "actCWGZhuYong", "储柜租用", "收银中心", "TSY_CWGHire", 18, false},
    {&TSYMain_frm::actZhuYongQuery, "actZhuYongQuery", "租用查询", "收银中心", "TSY_CWGHireLog", 31, false},
    {&TSYMain_frm::actKRLC, "actKRLC", "刷卡离场", "会员入场", "TSY_KRLC", 20, true},
    {&TSYMain_frm::actWLCKR, "actWLCKR", "未离清场", "会员入场", "TSY_KRWLC", 20, true},
};

} // namespace

TSYMain_frm::TSYMain_frm(QWidget *owner) : TBaseMdiMain_frm(owner)
{
    setObjectName(QStringLiteral("SYMain_frm"));
    setWindowTitle(QStringLiteral("收银中心"));
    setAttribute(Qt::WA_DeleteOnClose);
    pnlLeft->setFixedWidth(150);

    grpSY = addNavGroup(QStringLiteral("收银中心"));
    grpSY->setObjectName(QStringLiteral("grpSY"));
    grpLC = addNavGroup(QStringLiteral("会员离场"));
    grpLC->setObjectName(QStringLiteral("grpLC"));
    for (const Entry &e : kEntries) {
        QAction *a = addFunction(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.image);
        this->*e.action = a;
        a->setProperty("category", QString::fromUtf8(e.category));
        addNavItem(e.leave ? grpLC : grpSY, a);
        const QString cls = QString::fromLatin1(e.className);
        if (!cls.isEmpty())
            connect(a, &QAction::triggered, this, [this, a, cls, image = e.image] {
                OpenPageByName(cls, image, a->text().trimmed());
            });
    }
    connect(actKSJZ, &QAction::triggered, this, &TSYMain_frm::actKSJZExecute);
    connect(actCSXS, &QAction::triggered, this, &TSYMain_frm::actCSXSExecute);

    // A click on its header closes the hub.
    grpClose = addNavCommandGroup(QStringLiteral("关闭"), [this] { dxNavBar1Group4Click(); });
    grpClose->setObjectName(QStringLiteral("grpClose"));
}

void TSYMain_frm::FormShow()
{
    TBaseMdiMain_frm::FormShow(); // each entry visible exactly when the user may open it
    // A group shows when one of its entries does; "关闭" always.
    hideEmptyNavGroups();
}

void TSYMain_frm::FormClose()
{
    // WA_DeleteOnClose frees the hub with its tabs; the main window's child goes with it.
    close();
}

void TSYMain_frm::dxNavBar1Group4Click()
{
    FormClose();
}

void TSYMain_frm::actKSJZExecute()
{
    OpenDialogByName(QStringLiteral("TSY_KSJZ"));
}

void TSYMain_frm::actCSXSExecute()
{
    runCounterSale(this);
}

} // namespace workstation
