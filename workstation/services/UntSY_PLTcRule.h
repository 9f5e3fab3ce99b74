#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// "陪练等级" (hub entry "提成规则"): the sparring levels on the left, the commission rules of
// the selected level on the right. The rules follow the level cursor except while a level is
// being added, edited or deleted; a saved level gets a zero rule for each sparring item it
// lacks.
class TSY_PLTcRulefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PLTcRulefrm(QWidget *owner = nullptr);

    common::DataSet *qryPLDJ;   // the levels
    common::DataGrid *cxgrdPLDJ, *cxgrdRule;

    bool qryPLDJBeforePost(common::DataSet &ds);
    bool qryPLDJBeforeDelete(common::DataSet &ds);
    bool MainDataBeforePost(common::DataSet &ds);
    // The zero rules of the sparring items the level has none for; a rule that cannot be
    // written is skipped (logged).
    void qryPLDJAfterPost(const QString &levelCode);
    // The rules of the current level (none without a level).
    void qryPLDJAfterScroll();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actSaveExecute() override;
    void actDeleteExecute() override;
    virtual void cxgrdRuleItemCodeButtonClick();

private:
    QString currentLevel() const;
    bool m_following = false;  // off until the page has opened the levels
    bool m_deleting = false;
};

// "陪练等级" (hub entry "陪练员等级"): each sparring partner's level; only the level is edited.
class TSY_PLDJfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PLDJfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

    bool MainDataBeforePost(common::DataSet &ds);

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    virtual void cxgrdMainplTypeCodeButtonClick();
};

} // namespace workstation
