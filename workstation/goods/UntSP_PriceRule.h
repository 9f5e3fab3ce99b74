#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace common {
class DataGrid;
}

namespace workstation {

// "计费规则": the billing rules of the timed items. Left the rules, right the editor of the
// current rule and its time-slot, hour and remaining-minute rows, each shown when the rule's
// modes use it. The toolbar acts on the list whose grid or editor has the focus.
class TSP_PriceRulefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSP_PriceRulefrm(QWidget *owner = nullptr);

    // MainData is the rule list.
    common::DataSet *qryPriceRuleOfShiDuan, *qryPriceRuleOfHour, *qryMinuteRule;
    common::DataGrid *cxgrdMain, *cxgrdShiDuan, *cxgrdHour, *cxgrdMinute;
    QGroupBox *gbShiDuan, *gbHour, *gbMinute;

    QLineEdit *edtPriceRuleCode, *edtPriceRuleName;
    QGroupBox *RzDBRadioGroup1;  // "计费方式"
    QRadioButton *rbShiDuan, *rbHour;
    QLineEdit *edtDelayMinute, *edtLowerMoney, *edtHighMoney;
    QGroupBox *RzDBRadioGroup2;  // "剩余分钟处理"
    QRadioButton *rbActualMinutes, *rbMinuteRule;
    QCheckBox *chbxStop;
    QLineEdit *edtOrderID;

    // The rule list's steps. Before a rule is added or edited, and before a rule that passed
    // the delete test goes, the detail lists stop following the rule list; after a save, a
    // cancel or a delete they follow it again.
    void MainDataBeforeInsert();
    void MainDataAfterInsert(common::DataSet &ds);
    void MainDataBeforeEdit();
    bool MainDataBeforePost(common::DataSet &ds);
    void MainDataAfterPost();
    void MainDataAfterCancel();
    bool MainDataBeforeDelete(common::DataSet &ds);
    void MainDataAfterDelete();
    // Loads the rows of the current rule (none without one) and shows the boxes its modes use.
    void MainDataAfterScroll();

    void qryPriceRuleOfShiDuanAfterInsert(common::DataSet &ds);
    bool qryPriceRuleOfShiDuanBeforePost(common::DataSet &ds);
    void qryPriceRuleOfHourAfterInsert(common::DataSet &ds);
    bool qryPriceRuleOfHourBeforePost(common::DataSet &ds);
    void qryMinuteRuleAfterInsert(common::DataSet &ds);
    bool qryMinuteRuleBeforePost(common::DataSet &ds);

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actDeleteExecute() override;
    // "计费方式": slots show the slot box, hours the hour box, no choice neither.
    virtual void RzDBRadioGroup1Change();
    // "剩余分钟处理": "按余时规则" shows the minute box.
    virtual void RzDBRadioGroup2Change();

protected:
    // A rule's slot, hour and minute rows go with it.
    bool DeleteInTransaction(common::DataSet &ds) override;

private:
    QList<common::DataSet *> details() const;
    void openDetails(const QString &ruleCode);
    // A new detail row takes the current rule's code.
    void startDetailRow(common::DataSet &ds);
    // The detail row's rule, locked: another desk may have deleted it since the list was read.
    bool requireRule(common::DataSet &ds);
    bool m_scrollFollows = true;
    QString m_detailCode;  // the rule whose rows the detail lists show
};

} // namespace workstation
