#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QLineEdit;
class QTreeWidget;

namespace workstation {

// The node text of a department: its name, a blank and its code in parentheses (the name
// alone for the code " "), at most 30 characters.
QString calSecName(const QString &secCode, const QString &secName);

// The departments ("部门资料"): the tree of HR_Sec whose root is the club itself, kept named
// after the club's settings, with the code and name of the chosen department beside it.
class THR_Secfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THR_Secfrm(QWidget *owner = nullptr);

    QTreeWidget *tvSec;
    QLineEdit *RzDBEdit1;  // "部门编码"
    QLineEdit *RzDBEdit2;  // "部门名称"

    // Keeps the root row in step with the club's code and name (sys_Parameter): renames it,
    // or makes it through the save rules when the table has none; a club code or name the
    // department columns cannot hold is refused with its message instead.
    void KeepRootInStep();
    // The save rules, in order; the first refusal shows its box and keeps the row in edit.
    bool MainDataBeforePost(common::DataSet &ds);
    // The delete rules, in order.
    bool MainDataBeforeDelete(common::DataSet &ds);

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    virtual void MainDataAfterScroll();
    virtual void MainDataAfterInsert();

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    bool hasChildren(const QString &secCode) const;
    QString clubCode() const;
    void buildTree();
    void selectNode(const QString &secCode);
    QString m_parentOfNew;   // the department current when the insert began
    bool m_makingRoot = false; // the page is adding the root row itself
};

} // namespace workstation
