#pragma once

#include "workstation/shell/BasePageDetail.h"
#include "workstation/shell/BaseWorkFrm.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace common {
class DataGrid;
}

namespace workstation {

// "单据规则": the document-number rules (Sys_bill), one per number code, in a read-only list;
// a rule is edited in TSys_DanJuGuiZeDlg. Rules are neither added nor deleted here.
class TSys_DanJuGuiZefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_DanJuGuiZefrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actEditExecute() override;
    virtual void cxgrdMainDblClick();
};

// The editor of one rule: the list's current row.
class TSys_DanJuGuiZeDlg : public TBase_PageDetailfrm {
    Q_OBJECT
public:
    explicit TSys_DanJuGuiZeDlg(QWidget *owner = nullptr);

    // "Edit": the row is put into edit on showing.
    QString Mode;

    QLineEdit *edtbill_no, *edtbill_nm, *edtbill_l;
    QComboBox *cbxbill_r;   // "规则组合": the rules at positions 0, 1, 2
    QLabel *lblHint;

public Q_SLOTS:
    void FormShow() override;
    void actSaveExecute() override;
};

// The composition rules (bill_r) in the choice box's order, with the text that spells each.
struct BillRule {
    QString code;
    QString text;
};
const QList<BillRule> &billRules();
// The text of a rule code; "" for a code that is none of them.
QString billRuleText(const QString &code);
// The length of the numbers a rule gives: code, the month (6) or date (8) part that
// Pro_Sys_GetBillNo writes, and the serial's digits.
int billNumberLength(const QString &code, const QString &rule, int digits);
// The longest number a code may have: 10 for the staff number "HR", 16 for every document.
int billNumberLimit(const QString &code);

} // namespace workstation
