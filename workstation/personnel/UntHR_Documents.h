#pragma once

#include "BaseHRWorkFrm.h"

#include <QHash>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class DataGrid;
class DatePicker;
class FieldBinder;
}

namespace workstation {

// What tells the four kinds of personnel document apart. Texts are the page's own; the
// names are SQL identifiers of the schema, never typed values.
struct HRDocumentKind {
    const char *caption;       // the page: "人事异动"
    const char *title;         // above its editor: "员工异动"
    const char *word;          // in its messages and labels: "异动" (异动日期, 请输入异动类别! ...)
    const char *table;         // "HR_perch"
    const char *procedure;     // "pro_perch"
    const char *reportName;    // "员工异动资料"
    const char *dateField;     // "chDate"
    const char *dateEdit;      // "edtchDate"
    const char *begDateEdit;   // "edtchBegDate"
    const char *endDateEdit;   // "edtchEndDate"
    const char *typeTable;     // "HR_ChangType"
    const char *typeField;     // "chCode" (the same in the document and its dictionary)
    const char *typeNameField; // "chName"
    const char *typeLabel;     // the type code's display label: "异动类别编号"
    const char *typeNameLabel; // the type name's display label: "异动类别"
    const char *typeEdit;      // "edtchCode"
    const char *typeQueryEdit; // "edtYDLB"
};

// A personnel document page: the documents of one table, filtered by the department tree
// and the query panel, the editor G3 above the list (shown on insert, edit and a double click,
// hidden by btnBack), the seal GImg while the current document is audited, audited rows red
// on the tooltip colour, the save rules, and the audit through the kind's procedure.
// A document that is audited is neither edited nor deleted: the database's row decides.
class THR_Documentfrm : public TBase_HRWorkFrm {
    Q_OBJECT
public:
    THR_Documentfrm(const HRDocumentKind &kind, QWidget *owner = nullptr);

    const HRDocumentKind &Kind;

    common::DataGrid *DataGrid;
    QFrame *G3;
    QLabel *lblTitle;
    QLineEdit *edtCreateDateTime, *edtCreateUser, *edtshUser, *edtshdate;
    QPushButton *btnBack;
    QLabel *GImg;
    QLineEdit *edtPnl, *edtPname;
    QToolButton *btnPnl;
    common::DatePicker *edtDate;            // the document date (objectName per kind)
    QLineEdit *edtType, *edtTypeName;       // the type code (objectName per kind) and its name
    QToolButton *btnType;
    QLineEdit *edtMemo;
    QGridLayout *G3Fields;                  // the kind's own fields go here, from row 2 on
    // The query panel.
    common::DatePicker *edtStartDate, *edtEndDate, *edtBegDate, *edtEndDocDate, *edtshBegDate, *edtshEndDate;
    QLineEdit *edtDJYH, *edtSHYH, *edtYGGH, *edtTypeQuery;
    QGridLayout *QueryFields;               // the kind's own query boxes go here, from its row 6 on

    // The query box of a name (edtDJYH ...) and the read-only name box beside it.
    QLineEdit *queryBox(const QString &name) const;
    QLineEdit *queryNameBox(const QString &name) const;
    // The picker button of an editor or query box by the box's name.
    QToolButton *pickerButton(const QString &boxName) const;
    // Whether the current document is audited as the database holds it now.
    bool StoredAudited();

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    void actShenHeExecute() override;
    void actFanShenExecute() override;
    virtual void btnBackClick();
    virtual void edtPnlButtonClick();
    virtual void edtTypeButtonClick();
    virtual void DataGridDBTableView2DblClick();
    virtual void MainDataAfterScroll();
    virtual void MainDataAfterInsert(common::DataSet &ds);
    virtual void MainDataAfterEdit();
    // The save rules; false after the refusal's message (the row stays in edit).
    virtual bool MainDataBeforePost(common::DataSet &ds);

protected:
    // The list: the document's table and the staff member, his department and the type by
    // left joins (aliases d, p, s, t), the kind's joined columns (name, expression) and joins.
    virtual QList<std::pair<QString, QString>> ExtraColumns() const { return {}; }
    virtual QString ExtraJoins() const { return {}; }
    void Search() override;
    // The kind's own conditions of the list, with their values.
    virtual void AddConditions(QStringList &conditions, db::Params &params) const;
    // The kind's grid columns in order, and the labels of its fields.
    virtual QStringList GridColumns() const = 0;
    virtual void LabelFields();
    // The kind's own save rules, run between the type rules and the duplicate rule.
    virtual bool OwnSaveRules(common::DataSet &ds);
    // The staff picker's chosen row (pnl, pname, secCode, secName, pnlTypeCode, pnlTypeName,
    // zwCode, zwName): the current department by default.
    virtual void StaffPicked(common::DataSet &ds, const QVariantList &row);
    // The kind's new-document defaults, after the common ones.
    virtual void NewDocumentDefaults(common::DataSet &ds);

    // A code box with its picker button and the read-only name box beside it, in a layout.
    QLineEdit *addPickBox(QGridLayout *grid, int row, int column, const QString &label, const char *name,
                          QLineEdit **nameBox = nullptr);
    // An editor picker: a dictionary's code and name into two fields (only while editing).
    void bindPicker(QLineEdit *box, const QString &sql, const QStringList &titles, const QStringList &fields);
    // Offers a pick-list while a document is in edit; true when a row was chosen (SelectResult).
    bool pickWhileEditing(const QString &sql, const QStringList &titles, int columns, const db::Params &params = {});
    // A query-panel picker: the chosen code into the box, its name beside it.
    void bindQueryPicker(QLineEdit *box, const QString &sql, const QStringList &titles);
    // One refusal of a save rule: its box, the focus and false.
    enum class Box { Information, Warning, Error };
    bool refuse(const QString &message, QWidget *focus, Box box = Box::Information);
    // Whether a code exists in a table's column.
    bool codeExists(const QString &table, const QString &column, const QString &code);
    QString dateText(const common::DataSet &ds) const;
    void runAudit(const QString &question, const QString &flag);

    common::FieldBinder *Binder;

    bool SaveFailed(common::DataSet &ds) override;

private:
    bool duplicateRule(common::DataSet &ds);
    bool storedAuditedLocked(common::DataSet &ds, const QVariant &date, const QVariant &pnl);
    bool m_bound = false;  // the editor is bound once the list's fields are known
    QHash<QString, QLineEdit *> m_queryNames;
    QHash<QString, QToolButton *> m_buttons;
};

// "人事异动": position changes; the staff picker fills the before-values, the after-values are
// typed or picked.
class THR_perchfrm : public THR_Documentfrm {
    Q_OBJECT
public:
    explicit THR_perchfrm(QWidget *owner = nullptr);
    QLineEdit *edtSecCode1, *edtPnlTypeCode1, *edtdbZwCode1, *edtSecCode2, *edtPnlTypeCode2, *edtdbZwCode2;

protected:
    QList<std::pair<QString, QString>> ExtraColumns() const override;
    QString ExtraJoins() const override;
    void AddConditions(QStringList &conditions, db::Params &params) const override;
    QStringList GridColumns() const override;
    void LabelFields() override;
    bool OwnSaveRules(common::DataSet &ds) override;
    void StaffPicked(common::DataSet &ds, const QVariantList &row) override;
};

// "员工奖惩": rewards and penalties with their amount.
class THR_repufrm : public THR_Documentfrm {
    Q_OBJECT
public:
    explicit THR_repufrm(QWidget *owner = nullptr);
    QLineEdit *edtrpMoney;
    QComboBox *cbxrpType;  // read-only: "奖" or "惩", the kind of the type

    void edtTypeButtonClick() override;

protected:
    QList<std::pair<QString, QString>> ExtraColumns() const override;
    QStringList GridColumns() const override;
    void LabelFields() override;
};

// "员工离职": dismissals; the audit records the leaving in the staff record.
class THR_dimissfrm : public THR_Documentfrm {
    Q_OBJECT
public:
    explicit THR_dimissfrm(QWidget *owner = nullptr);

protected:
    QStringList GridColumns() const override;
};

// "员工请假": leave in whole days or in hours of one day; the list starts with the leaves in
// force today.
class THR_leavefrm : public THR_Documentfrm {
    Q_OBJECT
public:
    explicit THR_leavefrm(QWidget *owner = nullptr);
    QComboBox *cbxlvStatus;
    common::DatePicker *cxDBDateEdit1, *cxDBDateEdit2, *edtQJQJ;
    QLineEdit *edtbegtime, *edtlvEndTime;

protected:
    QList<std::pair<QString, QString>> ExtraColumns() const override;
    void AddConditions(QStringList &conditions, db::Params &params) const override;
    QStringList GridColumns() const override;
    void LabelFields() override;
    bool OwnSaveRules(common::DataSet &ds) override;
    void NewDocumentDefaults(common::DataSet &ds) override;
};

} // namespace workstation
