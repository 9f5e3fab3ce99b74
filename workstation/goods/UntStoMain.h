#pragma once

#include "workstation/shell/BaseMdiMain.h"

namespace workstation {

// The goods module ("商品管理"): every goods page under "商品管理", "仓库管理" and "基础资料",
// each opened once as a tab with its entry's caption, and "关闭", which closes the module.
// "库存预警" and "应付账务" have actions but no entry. The module frees itself on closing.
class TStoMain_frm : public TBaseMdiMain_frm {
    Q_OBJECT
public:
    explicit TStoMain_frm(QWidget *owner = nullptr);
    ~TStoMain_frm() override;

    QWidget *dxGrpSP;    // "商品管理"
    QWidget *dxGrpStore; // "仓库管理"
    QWidget *dxGrpBase;  // "基础资料"
    QWidget *dxGrpSto_Close; // "关闭"
    QAction *actXMZL, *actCKZL, *actGYSZL, *actGYSPrice, *actSPXM, *actJFRule, *actCGDD, *actCGRK, *actTLRK, *actXSTH,
        *actPYRK, *actCGTH, *actLLCK, *actXSCK, *actPKCK, *actCKDB, *actSPKC, *actKCYJ, *actPDZY, *actMonthStock, *actYFZW;

public Q_SLOTS:
    void FormShow() override;
    void dxGrpSto_CloseClick();
};

// The open goods module, or nullptr.
extern TStoMain_frm *StoMain_frm;

} // namespace workstation
