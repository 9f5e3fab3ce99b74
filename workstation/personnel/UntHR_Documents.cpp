/*
 * Implements the four personnel documents as one shared page, THR_Documentfrm, steered by a set of
 * names per kind, and four small descendants that add columns, joins, filters, fields and save
 * rules through hooks. Control runs from FormFirstShow through actOKExecute to Search, which
 * builds the SELECT, opens MainData and on its first run binds the editor. Changes pass
 * MainDataBeforePost before they are stored; audits go through the kind's procedure and then
 * reload the list. Date and staff number together identify a document, and a filled shUser means
 * audited. Pickers hand over their chosen row through the shared SelectResult.
 */
#include "UntHR_Documents.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/procedures/Procedures.h"
#include "workstation/shell/BaseStampedDoc.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcHRDocs, "zur.personnel.documents")

namespace workstation {

namespace {

// The staff number column. Together with the kind's date column it is the key by which documents
// are updated, locked, audited and checked for duplicates.
const QString kPnl = QStringLiteral("pnl");
const QString kshUser = QStringLiteral("shUser");
// The memo's row in the editor, below every kind's own fields.
constexpr int kMemoRow = 20;

// Captions and messages hold Chinese text and must go through u8. Table, column and object names
// are plain ASCII and go through l1, which would garble anything beyond Latin-1.
QString u8(const char *s) { return QString::fromUtf8(s); }
QString l1(const char *s) { return QString::fromLatin1(s); }

// The box starts unticked, and dayCondition skips an unticked box, so a new date filter has no
// effect until the user ticks it.
common::DatePicker *tickedDate(QWidget *parent, const char *name)
{
    auto *box = new common::DatePicker(parent);
    box->setObjectName(l1(name));
    box->setShowCheckBox(true);
    box->setChecked(false);
    box->setMinimumWidth(130);
    return box;
}

QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

// The day of a column on or after (from) or on or before the day of a ticked box.
void dayCondition(const db::Database &db, const common::DatePicker *box, const QString &column, bool from,
                  QStringList &conditions, db::Params &params)
{
    if (!box->isChecked())
        return;
    // The column is cut down to its day before the comparison, so both ends are inclusive. A
    // document entered at 17:40 on the 5th still matches a filter up to the 5th. The condition and
    // its value are appended together, because the ? marks are filled by position.
    conditions << db.dialect().dateOf(column) + (from ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
    params << box->date();
}

// Adds an exact match on the trimmed text; an empty box adds nothing. The text goes in as a
// parameter and not as part of the statement.
void textCondition(const QLineEdit *box, const QString &column, QStringList &conditions, db::Params &params)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return;
    conditions << column + QStringLiteral(" = ?");
    params << text;
}

// One title for each of the eight columns selected in edtPnlButtonClick, in the same order.
// StaffPicked reads the chosen row by these positions, so the titles, the SELECT and the indexes
// there change together.
const QStringList kStaffTitles{QStringLiteral("工号"),         QStringLiteral("姓名"),         QStringLiteral("部门编码"),
                               QStringLiteral("部门名称"),     QStringLiteral("员工类别编码"), QStringLiteral("员工类别名称"),
                               QStringLiteral("职务编码"),     QStringLiteral("职务名称")};
const QString kSecList = QStringLiteral("SELECT secCode, secName FROM HR_Sec");
const QStringList kSecTitles{QStringLiteral("部门编码"), QStringLiteral("部门名称")};
const QString kTypeList = QStringLiteral("SELECT pnlTypeCode, pnlTypeName FROM HR_PersonnelType ORDER BY OrderID, pnlTypeCode");
const QStringList kTypeTitles{QStringLiteral("员工类别编码"), QStringLiteral("员工类别名称")};
const QString kZwList = QStringLiteral("SELECT zwCode, zwName FROM HR_zw ORDER BY OrderID, zwCode");
const QStringList kZwTitles{QStringLiteral("职务编码"), QStringLiteral("职务名称")};

} // namespace

// ---------------------------------------------------------------------------------------
// The shared document page

THR_Documentfrm::THR_Documentfrm(const HRDocumentKind &kind, QWidget *owner) : TBase_HRWorkFrm(owner), Kind(kind)
{
    // This constructor lays out what the four kinds share. It cannot ask the descendant for its
    // columns or rules, since virtual calls made here would not reach a class that is not yet
    // constructed. Binding the editor therefore waits for the first Search, when the descendant is
    // complete and the query's fields are known.
    setWindowTitle(u8(kind.caption));
    MainData->setReportName(u8(kind.reportName));
    const QString word = u8(kind.word);

    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stamping::colourAuditedRows(DataGrid);

    // ---- the editor G3: its header, then the document's fields ----
    G3 = new QFrame(pnlMain);
    G3->setObjectName(QStringLiteral("G3"));
    G3->setFrameShape(QFrame::StyledPanel);
    lblTitle = new QLabel(u8(kind.title), G3);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    stamping::styleTitle(lblTitle);
    edtCreateDateTime = readOnlyBox(G3, QStringLiteral("edtCreateDateTime"));
    edtCreateUser = readOnlyBox(G3, QStringLiteral("edtCreateUser"));
    edtshUser = readOnlyBox(G3, QStringLiteral("edtshUser"));
    edtshdate = readOnlyBox(G3, QStringLiteral("edtshdate"));
    btnBack = new QPushButton(QStringLiteral("返回"), G3);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setAutoDefault(false);
    GImg = new QLabel(G3);
    GImg->setObjectName(QStringLiteral("GImg"));
    GImg->setPixmap(stamping::sealPicture());
    GImg->hide();
    auto *stamps = new QGridLayout;
    const std::pair<const char *, QLineEdit *> stampBoxes[] = {
        {"登记时间:", edtCreateDateTime}, {"登记用户:", edtCreateUser}, {"审核用户:", edtshUser}, {"审核时间:", edtshdate}};
    int at = 0;
    for (const auto &[caption, box] : stampBoxes) {
        // Two caption and box pairs go in each row. For at = 3 the row is 3 / 2 = 1, the caption
        // stands in column (3 % 2) * 2 = 2 and the box in column 3.
        stamps->addWidget(new QLabel(u8(caption), G3), at / 2, (at % 2) * 2);
        stamps->addWidget(box, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(GImg);
    top->addLayout(stamps);
    top->addWidget(btnBack, 0, Qt::AlignTop);

    G3Fields = new QGridLayout;
    // The names box is registered under the code box's name and then gets an object name of its
    // own. The button lookup that follows depends on addPickBox having run first.
    edtPnl = addPickBox(G3Fields, 0, 0, QStringLiteral("工号*"), "edtPnl", &edtPname);
    edtPname->setObjectName(QStringLiteral("edtPname"));
    btnPnl = pickerButton(QStringLiteral("edtPnl"));
    G3Fields->addWidget(new QLabel(word + QStringLiteral("日期*"), G3), 0, 4);
    edtDate = new common::DatePicker(G3);
    edtDate->setObjectName(l1(kind.dateEdit));
    G3Fields->addWidget(edtDate, 0, 5);
    edtType = addPickBox(G3Fields, 1, 0, word + QStringLiteral("类别*"), kind.typeEdit, &edtTypeName);
    btnType = pickerButton(l1(kind.typeEdit));
    // The shared fields use rows 0 and 1 and the memo stands at kMemoRow, so a descendant can
    // place its own fields from row 2 to row 19 without moving anything.
    G3Fields->addWidget(new QLabel(QStringLiteral("备注"), G3), kMemoRow, 0);
    edtMemo = new QLineEdit(G3);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    G3Fields->addWidget(edtMemo, kMemoRow, 1, 1, 5);
    auto *g3Layout = new QVBoxLayout(G3);
    g3Layout->addLayout(top);
    g3Layout->addLayout(G3Fields);
    G3->hide();

    auto *pageLayout = new QVBoxLayout(pnlMain);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(G3);
    pageLayout->addWidget(DataGrid, 1);

    // ---- the query panel ----
    QueryFields = new QGridLayout;
    // The two boxes are handed back through references to the member pointers, so a call both
    // creates the pair and stores it where Search reads it.
    const auto range = [this](int row, const QString &caption, common::DatePicker *&from, const char *fromName,
                              common::DatePicker *&to, const char *toName) {
        QueryFields->addWidget(new QLabel(caption, pnlGongYChaX), row, 0);
        from = tickedDate(pnlGongYChaX, fromName);
        to = tickedDate(pnlGongYChaX, toName);
        QueryFields->addWidget(from, row, 1, 1, 2);
        QueryFields->addWidget(new QLabel(QStringLiteral("至"), pnlGongYChaX), row, 3);
        QueryFields->addWidget(to, row, 4);
    };
    range(0, QStringLiteral("登记日期"), edtStartDate, "edtStartDate", edtEndDate, "edtEndDate");
    range(1, word + QStringLiteral("日期"), edtBegDate, kind.begDateEdit, edtEndDocDate, kind.endDateEdit);
    range(2, QStringLiteral("审核日期"), edtshBegDate, "edtshBegDate", edtshEndDate, "edtshEndDate");
    edtDJYH = addPickBox(QueryFields, 3, 0, QStringLiteral("登记用户"), "edtDJYH");
    edtSHYH = addPickBox(QueryFields, 4, 0, QStringLiteral("审核用户"), "edtSHYH");
    edtYGGH = addPickBox(QueryFields, 5, 0, QStringLiteral("工号"), "edtYGGH");
    edtTypeQuery = addPickBox(QueryFields, 6, 0, word + QStringLiteral("类别"), kind.typeQueryEdit);
    static_cast<QBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, QueryFields);
    pnlGongYChaX->resize(560, 420);

    const QString users = QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID");
    const QStringList userTitles{QStringLiteral("用户ID"), QStringLiteral("用户名称")};
    bindQueryPicker(edtDJYH, users, userTitles);
    bindQueryPicker(edtSHYH, users, userTitles);
    // A missing blacklist mark counts as not blacklisted. Unlike the editor's staff picker this
    // list has no condition on the leaving date, so documents of people who have left can still be
    // searched for.
    bindQueryPicker(edtYGGH, QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE COALESCE(isBlacklist, 'n') = 'n' ORDER BY pnl"),
                    {QStringLiteral("工号"), QStringLiteral("姓名")});
    // The placeholder %1 stands for the code column twice, in the column list and as the second
    // sort key. The code comes first and the name second, which is the order bindQueryPicker
    // expects.
    const QString typeList = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY OrderID, %1")
                                 .arg(l1(kind.typeField), l1(kind.typeNameField), l1(kind.typeTable));
    const QStringList typeTitles{word + QStringLiteral("类别编码"), word + QStringLiteral("类别名称")};
    bindQueryPicker(edtTypeQuery, typeList, typeTitles);

    Binder = new common::FieldBinder(MainData, this);
    Binder->bind(DataGrid);

    connect(btnBack, &QPushButton::clicked, this, &THR_Documentfrm::btnBackClick);
    connect(btnPnl, &QToolButton::clicked, this, &THR_Documentfrm::edtPnlButtonClick);
    connect(btnType, &QToolButton::clicked, this, &THR_Documentfrm::edtTypeButtonClick);
    connect(DataGrid, &QAbstractItemView::doubleClicked, this, &THR_Documentfrm::DataGridDBTableView2DblClick);

    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    // A false result keeps the row from being stored, and by then the user has been told why. The
    // new-row hook works differently: it fills defaults and refuses nothing.
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) {
        // Read under lock in the delete's transaction: another desk may have audited it.
        if (storedAuditedLocked(ds, ds.current().value(l1(Kind.dateField)), ds.current().value(kPnl)))
            return refuse(QStringLiteral("已审核不能删除"), nullptr, Box::Warning);
        return true;
    });
    // The seal depends on which row is current and on that row's shUser, so it is worked out again
    // after a move and after a change of the data.
    connect(MainData, &common::DataSet::currentRowChanged, this, &THR_Documentfrm::MainDataAfterScroll);
    connect(MainData, &common::DataSet::dataChanged, this, &THR_Documentfrm::MainDataAfterScroll);
    // Shows the editor whichever way an edit was started. A new row does not pass through here,
    // because MainDataAfterInsert shows the editor itself.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Edit)
            MainDataAfterEdit();
    });
}

// Places a caption, a code box, a picker button and a read-only name box in four columns, starting
// at the given one. Two such sets fit side by side at columns 0 and 4. The click is not connected
// here; that is left to bindPicker, bindQueryPicker or the constructor.
QLineEdit *THR_Documentfrm::addPickBox(QGridLayout *grid, int row, int column, const QString &label, const char *name,
                                       QLineEdit **nameBox)
{
    // A grid other than QueryFields counts as the editor's, so its widgets become children of G3.
    QWidget *parent = grid == QueryFields ? static_cast<QWidget *>(pnlGongYChaX) : static_cast<QWidget *>(G3);
    grid->addWidget(new QLabel(label, parent), row, column);
    auto *box = new QLineEdit(parent);
    box->setObjectName(l1(name));
    auto *button = new QToolButton(parent);
    // The first three letters of the name are cut off, so names need a prefix of that length:
    // edtDJYH gives the button btnDJYH, and the name box becomes edtDJYHName. Descendants look the
    // boxes up by these derived names.
    button->setObjectName(QStringLiteral("btn") + l1(name).mid(3));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    QLineEdit *names = readOnlyBox(parent, l1(name) + QStringLiteral("Name"));
    names->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(box, row, column + 1);
    grid->addWidget(button, row, column + 2);
    grid->addWidget(names, row, column + 3);
    // Editor and query boxes share these two maps. A name used twice would replace the earlier
    // entry, and the first box would lose its button for later lookups.
    m_buttons.insert(l1(name), button);
    m_queryNames.insert(l1(name), names);
    if (nameBox)
        *nameBox = names;
    return box;
}

// Looks inside the query panel only, so a box of the same name in the editor would not be
// returned.
QLineEdit *THR_Documentfrm::queryBox(const QString &name) const { return pnlGongYChaX->findChild<QLineEdit *>(name); }
QLineEdit *THR_Documentfrm::queryNameBox(const QString &name) const { return m_queryNames.value(name); }
QToolButton *THR_Documentfrm::pickerButton(const QString &boxName) const { return m_buttons.value(boxName); }

// Shows a pick-list for the row being edited and leaves the choice in SelectResult. False covers
// three cases: no row is being edited, nothing was chosen, or the read failed and the user has
// been told. Callers then leave the row as it is.
bool THR_Documentfrm::pickWhileEditing(const QString &sql, const QStringList &titles, int columns, const db::Params &params)
{
    if (!MainData->isEditing())
        return false;
    QList<int> fields;
    // Asks for the first columns of the list in order: for two columns the indexes are 0 and 1, so
    // SelectResult has the same order as the SELECT.
    for (int i = 0; i < columns; ++i)
        fields << i;
    try {
        return SelectFromSQL(sql, titles, fields, params);
    } catch (const db::DbError &e) {
        qCWarning(lcHRDocs).noquote() << windowTitle() << "pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return false;
    }
}

// Connects an editor box's button to a pick-list whose column i goes into fields[i], so the SELECT
// and the field list need the same order. The box must come from addPickBox, since its button is
// found by name. The lambda copies its arguments because it runs long after this call has
// returned.
void THR_Documentfrm::bindPicker(QLineEdit *box, const QString &sql, const QStringList &titles, const QStringList &fields)
{
    connect(pickerButton(box->objectName()), &QToolButton::clicked, this, [this, sql, titles, fields] {
        if (!pickWhileEditing(sql, titles, int(fields.size())))
            return;
        for (int i = 0; i < fields.size(); ++i)
            MainData->setValue(fields[i], SelectResult.value(i));
    });
}

// The counterpart of bindPicker for the query panel. It fills two boxes instead of data fields and
// therefore works whether or not a row is being edited. The search reads the code box; the name
// beside it is for display.
void THR_Documentfrm::bindQueryPicker(QLineEdit *box, const QString &sql, const QStringList &titles)
{
    QLineEdit *names = queryNameBox(box->objectName());
    connect(pickerButton(box->objectName()), &QToolButton::clicked, this, [this, box, names, sql, titles] {
        try {
            if (!SelectFromSQL(sql, titles, {0, 1}))
                return;
        } catch (const db::DbError &e) {
            qCWarning(lcHRDocs).noquote() << windowTitle() << "pick-list failed:" << e.technical();
            ShowErrorBox(QStringLiteral("读取数据失败!"));
            return;
        }
        box->setText(db::value::text(SelectResult.value(0)).trimmed());
        names->setText(db::value::text(SelectResult.value(1)));
    });
}

void THR_Documentfrm::FormShow()
{
    TBase_HRWorkFrm::FormShow();
    // Stands after the base call so that this setting is the one that remains.
    actQuery->setVisible(true); // whatever the rights say
}

// The base call reads the departments first. Filling the tree sends no signal, so the call at the
// end starts the page's first search. The dates are set before it, and findChildren also reaches
// boxes added by a descendant, such as the leave page's edtQJQJ, whose day is already used by that
// search.
void THR_Documentfrm::FormFirstShow()
{
    TBase_HRWorkFrm::FormFirstShow();
    const QDate today = common::clock::now().date();
    for (common::DatePicker *box : pnlGongYChaX->findChildren<common::DatePicker *>())
        box->setDate(today);
    G3->hide();
    actOKExecute();
}

// Called once from Search, after the query has been opened, because the fields do not exist
// earlier. Overrides call this version first and then label and bind their own fields.
void THR_Documentfrm::LabelFields()
{
    MainData->setLabels({{"pnl", "工号"}, {"pname", "姓名"}, {"Memo", "备注"}, {"CreateUser", "登记用户"},
                         {"CreateDateTime", "登记时间"}, {"shUser", "审核用户"}, {"shdate", "审核时间"},
                         {"secCode", "部门编码"}, {"secName", "部门名称"}});
    MainData->field(l1(Kind.dateField)).setLabel(u8(Kind.word) + QStringLiteral("日期"));
    MainData->field(l1(Kind.typeField)).setLabel(u8(Kind.typeLabel));
    MainData->field(l1(Kind.typeNameField)).setLabel(u8(Kind.typeNameLabel));
}

void THR_Documentfrm::AddConditions(QStringList &, db::Params &) const {}

// Builds the list in three steps: the columns with the expressions behind them, the conditions
// with their values, and the statement that joins staff, department and type. It reports no
// failure itself; actOKExecute and tvChange each catch it and tell it in their own way.
void THR_Documentfrm::Search()
{
    if (MainData->isEditing())
        return; // the row typed into stays as it is
    const db::Database &db = common::PubDM->AdoConn;
    const QString date = l1(Kind.dateField);
    const QString type = l1(Kind.typeField);
    // The columns: those of the grid first, in its order, then the rest (hidden).
    QList<std::pair<QString, QString>> columns{
        {date, u"d." + date},
        {kPnl, QStringLiteral("d.pnl")},
        {QStringLiteral("pname"), QStringLiteral("p.pname")},
        {QStringLiteral("secCode"), QStringLiteral("p.secCode")},
        {QStringLiteral("secName"), QStringLiteral("s.secName")},
        {type, u"d." + type},
        {l1(Kind.typeNameField), u"t." + l1(Kind.typeNameField)},
        {QStringLiteral("Memo"), QStringLiteral("d.Memo")},
        {QStringLiteral("CreateUser"), QStringLiteral("d.CreateUser")},
        {QStringLiteral("CreateDateTime"), QStringLiteral("d.CreateDateTime")},
        {kshUser, QStringLiteral("d.shUser")},
        {QStringLiteral("shdate"), QStringLiteral("d.shdate")},
    };
    columns += ExtraColumns();
    const QStringList grid = GridColumns();
    QStringList select;
    // The grid's columns are selected first and in its own order, so that order decides the one on
    // screen. A name in GridColumns that matches no entry here, by exact case, is silently left
    // out. For a dismissal, secCode is not a grid column and so comes in the second loop.
    for (const QString &name : grid)
        for (const auto &[n, expr] : columns)
            if (n == name)
                select << expr + QStringLiteral(" AS ") + n;
    for (const auto &[n, expr] : columns)
        if (!grid.contains(n))
            select << expr + QStringLiteral(" AS ") + n;

    QStringList conditions;
    db::Params params;
    // The filter is on the staff member's present department, read from the staff table. After a
    // transfer, the person's earlier documents are found under the new department.
    if (const QString sec = SelectedSecCode(); !sec.isEmpty()) {
        conditions << QStringLiteral("p.secCode = ?");
        params << sec;
    }
    dayCondition(db, edtStartDate, QStringLiteral("d.CreateDateTime"), true, conditions, params);
    dayCondition(db, edtEndDate, QStringLiteral("d.CreateDateTime"), false, conditions, params);
    dayCondition(db, edtBegDate, u"d." + date, true, conditions, params);
    dayCondition(db, edtEndDocDate, u"d." + date, false, conditions, params);
    dayCondition(db, edtshBegDate, QStringLiteral("d.shdate"), true, conditions, params);
    dayCondition(db, edtshEndDate, QStringLiteral("d.shdate"), false, conditions, params);
    textCondition(edtDJYH, QStringLiteral("d.CreateUser"), conditions, params);
    textCondition(edtSHYH, QStringLiteral("d.shUser"), conditions, params);
    textCondition(edtYGGH, QStringLiteral("d.pnl"), conditions, params);
    textCondition(edtTypeQuery, u"d." + type, conditions, params);
    // The hook must add one value for each ? it adds, in the same order. The joins stand before
    // the conditions in the statement, so a ? in ExtraJoins would shift the whole list of values.
    AddConditions(conditions, params);

    // Left joins keep a document in the list when its staff row, department or type entry no
    // longer exists; the joined names are then empty. The type column has the same name in the
    // document table and in the type table, which is why %4 appears on both sides of the join.
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 d LEFT JOIN HR_Personnel p ON p.pnl = d.pnl LEFT JOIN HR_Sec s ON s.secCode = p.secCode "
                       "LEFT JOIN %3 t ON t.%4 = d.%4 %5%6 ORDER BY d.%7, d.pnl")
            .arg(select.join(QStringLiteral(", ")), l1(Kind.table), l1(Kind.typeTable), type, ExtraJoins(),
                 conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")), date);
    MainData->setQuery(db, sql, params);
    // The query spans several tables, so the data set is told which one to write to and that the
    // date and the staff number identify the row.
    MainData->setUpdateTable(l1(Kind.table), {date, kPnl});
    MainData->open();

    // Labels, bindings and the row count are set up after the first successful open and then stay.
    // Doing this on each search would add the summary and the bindings again.
    if (m_bound)
        return;
    // The fields are known now: labels, the grid's columns and the editor.
    LabelFields();
    // Columns outside the grid's list stay in the data set, because the editor and the rules need
    // them, but are not shown.
    for (int i = 0; i < MainData->fieldCount(); ++i)
        MainData->field(i).setVisible(grid.contains(MainData->field(i).name(), Qt::CaseInsensitive));
    // These are stamps set by the page or by the audit, or names that come from joined tables.
    // Read-only keeps the user from typing into them; the page's own code still fills some of them
    // with setValue.
    for (const char *f : {"pname", "secCode", "secName", "CreateUser", "CreateDateTime", "shUser", "shdate"})
        MainData->field(l1(f)).setReadOnly(true);
    MainData->field(l1(Kind.typeNameField)).setReadOnly(true);
    DataGrid->addSummary(date, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    Binder->bind(edtPnl, kPnl);
    Binder->bind(edtPname, QStringLiteral("pname"));
    Binder->bind(edtDate, date, common::FieldBinder::AllowUnset);
    Binder->bind(edtType, type);
    Binder->bind(edtTypeName, l1(Kind.typeNameField));
    Binder->bind(edtMemo, QStringLiteral("Memo"));
    Binder->bind(edtCreateDateTime, QStringLiteral("CreateDateTime"));
    Binder->bind(edtCreateUser, QStringLiteral("CreateUser"));
    Binder->bind(edtshUser, kshUser);
    Binder->bind(edtshdate, QStringLiteral("shdate"));
    m_bound = true;
    MainDataAfterScroll();
}

// Besides the confirm button this is also the page's reload: FormFirstShow uses it for the first
// list, and runAudit uses it after an audit.
void THR_Documentfrm::actOKExecute()
{
    TBase_HRWorkFrm::actOKExecute(); // hides the query panel
    try {
        Search();
    } catch (const std::exception &e) {
        qCWarning(lcHRDocs).noquote() << windowTitle() << "search failed:" << e.what();
        ShowErrorBox(QStringLiteral("查询失败!"));
    }
}

QString THR_Documentfrm::dateText(const common::DataSet &ds) const
{
    return ds.current().date(l1(Kind.dateField)).toString(QStringLiteral("yyyy-MM-dd"));
}

// Asks the table and not the list, since the row on screen may be older than an audit made at
// another desk. A new row has nothing stored yet and counts as not audited. This is an early check
// without a lock, made so that the user hears of the audit before typing.
bool THR_Documentfrm::StoredAudited()
{
    const common::Record r = MainData->current();
    if (!r.isValid() || MainData->state() == common::DataSet::State::Insert)
        return false;
    try {
        const QVariant user = MainData->database().scalar(
            QStringLiteral("SELECT shUser FROM %1 WHERE %2 = ? AND pnl = ?").arg(l1(Kind.table), l1(Kind.dateField)),
            {r.date(l1(Kind.dateField)), r.text(kPnl).trimmed()});
        return !db::value::trimmed(user).isEmpty();
    } catch (const db::DbError &e) {
        // The write checks again under lock.
        qCWarning(lcHRDocs).noquote() << windowTitle() << "audit state not read:" << e.technical();
        return false;
    }
}

// Reads shUser by the key given and locks the row where the dialect has a lock clause, so the
// answer still holds when the write follows in the same transaction. The caller passes the key as
// stored. A row that no longer exists counts as not audited.
bool THR_Documentfrm::storedAuditedLocked(common::DataSet &ds, const QVariant &date, const QVariant &pnl)
{
    QSqlQuery q = ds.database().run(QStringLiteral("SELECT shUser FROM %1 WHERE %2 = ? AND pnl = ?").arg(l1(Kind.table), l1(Kind.dateField))
                                        + ds.database().dialect().forUpdate(),
                                    {date, db::value::trimmed(pnl)});
    return q.next() && !db::value::trimmed(q.value(0)).isEmpty();
}

// For an audited document the call goes straight to TBasePage_frm, past the list window's own edit
// handling, and ends with the warning. If the audit comes after this check, MainDataBeforePost
// refuses the save.
void THR_Documentfrm::actEditExecute()
{
    if (GetActiveDataSet() == MainData && !MainData->isEditing() && StoredAudited()) {
        TBasePage_frm::actEditExecute();
        ShowWarningBox(QStringLiteral("已审核不能编辑"));
        return;
    }
    TBase_HRWorkFrm::actEditExecute();
}

void THR_Documentfrm::actDeleteExecute()
{
    // The same early check as for editing. The check that decides is the one in the before-delete
    // hook, which reads under lock.
    if (GetActiveDataSet() == MainData && !MainData->isEditing() && StoredAudited()) {
        TBasePage_frm::actDeleteExecute();
        ShowWarningBox(QStringLiteral("已审核不能删除"));
        return;
    }
    TBase_HRWorkFrm::actDeleteExecute();
}

// Shared by audit (flag "1") and un-audit (flag "2"). It does nothing without a current row or
// while a row is being edited, so the procedure works on stored data. The change itself is made by
// the kind's procedure, and this page just passes the key, the user and the flag.
void THR_Documentfrm::runAudit(const QString &question, const QString &flag)
{
    const common::Record r = MainData->current();
    if (!r.isValid() || MainData->isEditing())
        return;
    if (!AskConfirm(question))
        return;
    // The key is copied before the reload, because the rows are replaced there and the same
    // document has to be found again afterwards.
    const QString pnl = r.text(kPnl).trimmed();
    const QDate date = r.date(l1(Kind.dateField));
    db::proc::ResultSet answer;
    try {
        // Audit and un-audit both pass the signed-in user.
        answer = db::proc::call(MainData->database(), l1(Kind.procedure),
                                {pnl, date.toString(QStringLiteral("yyyy-MM-dd")), common::PubDM->LoginUserId(), flag});
    } catch (const std::exception &e) {
        qCWarning(lcHRDocs).noquote() << windowTitle() << Kind.procedure << flag << "failed:" << e.what();
        ShowErrorBox(flag == u"1" ? QStringLiteral("审核失败!") : QStringLiteral("反审核失败!"));
        return;
    }
    // Without an answer there is nothing to show, and the list is not reloaded. Otherwise the
    // first value is the procedure's message, shown as it comes whether the audit went through or
    // not.
    if (answer.isEmpty())
        return;
    ShowInfoBox(db::value::text(answer.first()));
    actOKExecute(); // the list with the same filters, the document current again
    MainData->locate({l1(Kind.dateField), kPnl}, {date, pnl});
}

void THR_Documentfrm::actShenHeExecute()
{
    TBase_HRWorkFrm::actShenHeExecute();
    runAudit(QStringLiteral("是否审核此信息？"), QStringLiteral("1"));
}

void THR_Documentfrm::actFanShenExecute()
{
    TBase_HRWorkFrm::actFanShenExecute();
    runAudit(QStringLiteral("是否反审核此信息？"), QStringLiteral("2"));
}

// Prepares a new row: the editor opens, the user and time are stamped, the document date is set to
// today, and shUser is emptied so that the row counts as not audited. The descendant's defaults
// come last and can therefore replace the shared ones.
void THR_Documentfrm::MainDataAfterInsert(common::DataSet &ds)
{
    G3->show();
    // One reading of the clock serves both the stamp and the document date, so the two cannot fall
    // on different days around midnight.
    const QDateTime now = common::clock::now();
    ds.setValue(QStringLiteral("CreateUser"), common::PubDM->LoginUserId());
    ds.setValue(QStringLiteral("CreateDateTime"), now);
    ds.setValue(l1(Kind.dateField), now.date());
    ds.setValue(kshUser, QString());
    NewDocumentDefaults(ds);
    GImg->hide();
    // The focus is set once the running event is done, because the insert may still be moving it.
    // With edtPnl as the context object the call is dropped if the box is gone by then.
    QTimer::singleShot(0, edtPnl, [this] { edtPnl->setFocus(); });
}

void THR_Documentfrm::NewDocumentDefaults(common::DataSet &) {}

void THR_Documentfrm::MainDataAfterEdit() { G3->show(); }

void THR_Documentfrm::DataGridDBTableView2DblClick() { G3->show(); }

void THR_Documentfrm::MainDataAfterScroll()
{
    const common::Record r = MainData->current();
    // The seal needs an open list, a current row and a filled shUser. On an empty list it is
    // hidden.
    GImg->setVisible(MainData->isActive() && r.isValid() && !r.text(kshUser).trimmed().isEmpty());
}

void THR_Documentfrm::btnBackClick()
{
    // A pending change is cancelled before the editor disappears, provided the user has the cancel
    // action at all.
    if (MainData->isEditing() && actCancel->isVisible())
        TBase_HRWorkFrm::actCancelExecute();
    G3->hide();
}

// Offers staff for the document's date and copies the choice into the row. Someone who left on the
// 10th is offered for a document dated the 10th but not for one dated the 11th. Without a valid
// date the condition on leaving is left out.
void THR_Documentfrm::edtPnlButtonClick()
{
    if (!MainData->isEditing())
        return;
    // Blacklisted staff and staff who left before the document's date are not offered.
    QString sql = QStringLiteral(
        "SELECT p.pnl, p.pname, p.secCode, s.secName, p.pnlTypeCode, t.pnlTypeName, p.zwCode, z.zwName "
        "FROM HR_Personnel p LEFT JOIN HR_Sec s ON s.secCode = p.secCode "
        "LEFT JOIN HR_PersonnelType t ON t.pnlTypeCode = p.pnlTypeCode LEFT JOIN HR_zw z ON z.zwCode = p.zwCode "
        "WHERE COALESCE(p.isBlacklist, 'n') = 'n'");
    db::Params params;
    const QDate date = MainData->current().date(l1(Kind.dateField));
    if (date.isValid()) {
        sql += QStringLiteral(" AND (p.didate IS NULL OR %1 >= ?)").arg(MainData->database().dialect().dateOf(QStringLiteral("p.didate")));
        params << date;
    }
    sql += QStringLiteral(" ORDER BY p.pnl");
    if (!pickWhileEditing(sql, kStaffTitles, 8, params))
        return;
    MainData->setValue(kPnl, SelectResult.value(0));
    MainData->setValue(QStringLiteral("pname"), SelectResult.value(1));
    // What else is taken from the staff row depends on the kind: the shared version copies the
    // department, a position change copies the before-values.
    StaffPicked(*MainData, SelectResult);
}

// Positions 2 and 3 of the picked row are the department's code and name. Both are joined columns,
// filled here so that the new row shows them before it is saved and read again.
void THR_Documentfrm::StaffPicked(common::DataSet &ds, const QVariantList &row)
{
    ds.setValue(QStringLiteral("secCode"), row.value(2));
    ds.setValue(QStringLiteral("secName"), row.value(3));
}

// The list is the same as the one behind the type filter of the query panel, but the choice goes
// into the row. The name is set along with the code because the join supplies it only after the
// next search.
void THR_Documentfrm::edtTypeButtonClick()
{
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY OrderID, %1")
                            .arg(l1(Kind.typeField), l1(Kind.typeNameField), l1(Kind.typeTable));
    if (!pickWhileEditing(sql, {u8(Kind.word) + QStringLiteral("类别编码"), u8(Kind.word) + QStringLiteral("类别名称")}, 2))
        return;
    MainData->setValue(l1(Kind.typeField), SelectResult.value(0));
    MainData->setValue(l1(Kind.typeNameField), SelectResult.value(1));
}

// Tells the user why a save is refused and puts the cursor into the box concerned, if one is
// given. It returns false in every case, so a rule can end with a single return statement.
bool THR_Documentfrm::refuse(const QString &message, QWidget *focus, Box box)
{
    if (box == Box::Error)
        ShowErrorBox(message);
    else if (box == Box::Warning)
        ShowWarningBox(message);
    else
        ShowInfoBox(message);
    if (focus)
        focus->setFocus();
    return false;
}

bool THR_Documentfrm::codeExists(const QString &table, const QString &column, const QString &code)
{
    // The table and column names are fixed texts from the kinds and parts; the code comes from the
    // user and is passed as a parameter.
    return SQLHasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column), {code});
}

// Runs the save rules in a fixed order and stops at the first failure, so the user sees one
// message at a time: audit state, date, staff number, type, the descendant's own rules,
// duplicates. The duplicate check comes last because it needs a valid date and staff number.
bool THR_Documentfrm::MainDataBeforePost(common::DataSet &ds)
{
    const common::Record r = ds.current();
    // Another desk may have audited the document since it was read.
    if (ds.state() == common::DataSet::State::Edit
        && storedAuditedLocked(ds, ds.oldValue(l1(Kind.dateField)), ds.oldValue(kPnl)))
        return refuse(QStringLiteral("已审核不能编辑"), nullptr, Box::Warning);
    const QString word = u8(Kind.word);
    if (!r.date(l1(Kind.dateField)).isValid())
        return refuse(QStringLiteral("请输入") + word + QStringLiteral("日期!"), edtDate);
    const QString pnl = r.text(kPnl).trimmed();
    if (pnl.isEmpty())
        return refuse(QStringLiteral("请输入工号!"), edtPnl);
    if (!codeExists(QStringLiteral("HR_Personnel"), kPnl, pnl))
        return refuse(QStringLiteral("工号[") + pnl + QStringLiteral("]不存在,请查证!"), edtPnl, Box::Error);
    const QString type = r.text(l1(Kind.typeField)).trimmed();
    if (type.isEmpty())
        return refuse(QStringLiteral("请输入") + word + QStringLiteral("类别!"), edtType);
    if (!codeExists(l1(Kind.typeTable), l1(Kind.typeField), type))
        return refuse(word + QStringLiteral("类别编码[") + type + QStringLiteral("]不存在,请查证!"), edtType, Box::Error);
    if (!OwnSaveRules(ds))
        return false;
    return duplicateRule(ds);
}

bool THR_Documentfrm::OwnSaveRules(common::DataSet &) { return true; }

// Allows one document per staff member and date. If the document of staff 7 is moved from the 5th
// to the 6th, a stored row for 7 on the 6th refuses it, while its own row on the 5th does not
// count. With an unchanged key the added condition excludes the row itself, so a plain edit
// passes.
bool THR_Documentfrm::duplicateRule(common::DataSet &ds)
{
    const common::Record r = ds.current();
    const QDate date = r.date(l1(Kind.dateField));
    const QString pnl = r.text(kPnl).trimmed();
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND pnl = ?").arg(l1(Kind.table), l1(Kind.dateField));
    db::Params params{date, pnl};
    if (ds.state() == common::DataSet::State::Edit) {
        // The row itself, under the date and number it was read with, is no other row.
        sql += QStringLiteral(" AND NOT (%1 = ? AND pnl = ?)").arg(l1(Kind.dateField));
        params << ds.oldValue(l1(Kind.dateField)) << db::value::trimmed(ds.oldValue(kPnl));
    }
    if (!ds.database().hasRows(sql, params))
        return true;
    return refuse(QStringLiteral("[") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("->") + pnl
                      + QStringLiteral("]不能建立重复数据,请查证!"),
                  nullptr, Box::Error);
}

bool THR_Documentfrm::SaveFailed(common::DataSet &ds)
{
    // Another desk saved a document of this staff member and date since the check: the
    // table's key refused this one, and the save rule says why.
    if (&ds != MainData)
        return false;
    try {
        // True means that a duplicate was found and the user has already been told. False leaves
        // the failure unexplained here, which includes the case that the check itself failed.
        return !duplicateRule(ds);
    } catch (const db::DbError &e) {
        qCWarning(lcHRDocs).noquote() << windowTitle() << "duplicate check failed:" << e.technical();
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// The four kinds

namespace {

// The strings are assigned by position and all look alike to the compiler, so two swapped entries
// would still build. Captions are composed from the short word: 异动 gives 异动日期* and 异动类别* in the
// editor and the same texts without the star in the query panel.
const HRDocumentKind kPositionChange{"人事异动", "员工异动", "异动", "HR_perch", "pro_perch", "员工异动资料", "chDate",
                                     "edtchDate", "edtchBegDate", "edtchEndDate", "HR_ChangType", "chCode", "chName",
                                     "异动类别编号", "异动类别", "edtchCode", "edtYDLB"};
const HRDocumentKind kReward{"员工奖惩", "员工奖惩", "奖惩", "HR_perrepu", "pro_perrepu", "员工奖惩资料", "rpDate",
                             "edtrpDate", "edtrpBegDate", "edtrpEndDate", "HR_repuType", "rpCode", "rpName",
                             "奖惩类别编码", "奖惩类别名称", "edtrpCode", "edtJCLB"};
const HRDocumentKind kDismissal{"员工离职", "员工离职", "离职", "HR_perdi", "pro_perdi", "员工离职资料", "diDate",
                                "edtlzDate", "edtlzBegDate", "edtlzEndDate", "HR_dimissType", "diCode", "diName",
                                "离职类别编码", "离职类别名称", "edtdiCode", "edtLZLB"};
const HRDocumentKind kLeave{"员工请假", "员工请假", "请假", "HR_perleave", "pro_perlv", "员工请假资料", "lvDate",
                            "edtlvDate", "edtQJBegDate", "edtQJEndDate", "HR_leaveType", "lvTypeCode", "lvTypeName",
                            "请假类别编码", "请假类别名称", "edtlvCode", "edtQJLB"};

// Position changes: the staff fields a change moves, with their boxes, lists and names.
struct PositionPart {
    const char *caption;      // in the editor's groups
    const char *before, *after;              // document columns
    const char *beforeName, *afterName;      // joined display columns
    const char *beforeEdit, *afterEdit;      // editor boxes
    const char *queryBefore, *queryAfter;    // query boxes
    const char *queryBeforeLabel, *queryAfterLabel;
    const char *beforeLabel, *afterLabel, *beforeNameLabel, *afterNameLabel;
    const char *table, *code, *name;         // the list the codes come from
    const char *emptyMessage, *missingHead;  // the save rules of the after-value
};
// The order sets the rows in the editor and in the query panel. OwnSaveRules also picks entries by
// index: 0 is the employee type, 1 the position, 2 the department. A moved entry changes the order
// of the messages there.
const PositionPart kPositionParts[] = {
    {"员工类别", "pnlTypeCode1", "pnlTypeCode2", "qpnlTypeName", "hpnlTypeName", "edtPnlTypeCode1", "edtPnlTypeCode2",
     "edtYDQLB", "edtYDHLB", "异动前类别", "异动后类别", "异动前员工类别", "异动后员工类别", "异动前员工类别", "异动后员工类别",
     "HR_PersonnelType", "pnlTypeCode", "pnlTypeName", "请输入异动后员工类别!", "异动后员工类别编码["},
    {"职务名称", "zwCode1", "zwCode2", "qzwName", "hzwName", "edtdbZwCode1", "edtdbZwCode2", "edtYDQZW", "edtYDHZW",
     "异动前职务", "异动后职务", "异动前职务编号", "异动后职务编号", "异动前职务", "异动后职务", "HR_zw", "zwCode", "zwName",
     "请输入异动后职务名称!", "异动后职务编码["},
    {"部门名称", "secCode1", "secCode2", "qSecName", "hSecName", "edtSecCode1", "edtSecCode2", "edtYDQBM", "edtYDHBM",
     "异动前部门", "异动后部门", "异动前部门编号", "异动后部门编号", "异动前部门", "异动后部门", "HR_Sec", "secCode", "secName",
     "请输入异动后部门名称!", "异动后部门编码["},
};

// The list is chosen by table name, and any table other than HR_Sec and HR_zw gets the employee
// types. A part with a new table needs a branch here, in titlesOf and in aliasOf.
QString listOf(const PositionPart &p)
{
    if (QLatin1StringView(p.table) == QLatin1StringView("HR_Sec"))
        return kSecList; // the departments unordered, as the tree has them
    return QLatin1StringView(p.table) == QLatin1StringView("HR_zw") ? kZwList : kTypeList;
}
QStringList titlesOf(const PositionPart &p)
{
    if (QLatin1StringView(p.table) == QLatin1StringView("HR_Sec"))
        return kSecTitles;
    return QLatin1StringView(p.table) == QLatin1StringView("HR_zw") ? kZwTitles : kTypeTitles;
}
// Each list is joined twice, for the code before and the code after the change, so it needs two
// aliases. They must also differ from d, p, s and t, which the shared statement already uses.
const char *aliasOf(const PositionPart &p, bool after)
{
    if (QLatin1StringView(p.table) == QLatin1StringView("HR_Sec"))
        return after ? "s2" : "s1";
    return QLatin1StringView(p.table) == QLatin1StringView("HR_zw") ? (after ? "z2" : "z1") : (after ? "t2" : "t1");
}

} // namespace

THR_perchfrm::THR_perchfrm(QWidget *owner) : THR_Documentfrm(kPositionChange, owner)
{
    setObjectName(QStringLiteral("HR_perchfrm"));
    // "异动前信息": filled by the staff picker only; "异动后信息": typed or picked.
    for (int side = 0; side < 2; ++side) {
        auto *group = new QLabel(side == 0 ? QStringLiteral("异动前信息") : QStringLiteral("异动后信息"), G3);
        G3Fields->addWidget(group, 2 + side * 4, 0, 1, 6);
        int row = 3 + side * 4;
        for (const PositionPart &p : kPositionParts) {
            QLineEdit *box = addPickBox(G3Fields, row++, 0, u8(p.caption), side == 0 ? p.beforeEdit : p.afterEdit);
            if (side == 0) {
                // The before-values record the state at the time of picking, so they can be
                // neither typed nor picked one by one.
                box->setReadOnly(true);
                pickerButton(box->objectName())->hide();
            }
        }
    }
    edtPnlTypeCode1 = findChild<QLineEdit *>(QStringLiteral("edtPnlTypeCode1"));
    edtdbZwCode1 = findChild<QLineEdit *>(QStringLiteral("edtdbZwCode1"));
    edtSecCode1 = findChild<QLineEdit *>(QStringLiteral("edtSecCode1"));
    edtPnlTypeCode2 = findChild<QLineEdit *>(QStringLiteral("edtPnlTypeCode2"));
    edtdbZwCode2 = findChild<QLineEdit *>(QStringLiteral("edtdbZwCode2"));
    edtSecCode2 = findChild<QLineEdit *>(QStringLiteral("edtSecCode2"));
    // Rows 0 to 6 of the query panel belong to the shared filters. Each part takes one row from 7
    // on, with the before-filter at column 0 and the after-filter at column 4; the row moves on
    // after the second box.
    int row = 7;
    for (const PositionPart &p : kPositionParts) {
        // The lists select a code and a name, which go into the after-column and its display
        // column in that order.
        bindPicker(findChild<QLineEdit *>(l1(p.afterEdit)), listOf(p), titlesOf(p), {l1(p.after), l1(p.afterName)});
        QLineEdit *before = addPickBox(QueryFields, row, 0, u8(p.queryBeforeLabel), p.queryBefore);
        QLineEdit *after = addPickBox(QueryFields, row++, 4, u8(p.queryAfterLabel), p.queryAfter);
        bindQueryPicker(before, listOf(p), titlesOf(p));
        bindQueryPicker(after, listOf(p), titlesOf(p));
    }
}

// Adds four columns per part: the two codes stored in the document and the two names from the
// joined lists. For the employee type these include pnlTypeCode1 from d.pnlTypeCode1 and
// qpnlTypeName from t1.pnlTypeName. The aliases come from aliasOf, as in ExtraJoins, so the two
// methods agree.
QList<std::pair<QString, QString>> THR_perchfrm::ExtraColumns() const
{
    QList<std::pair<QString, QString>> out;
    for (const PositionPart &p : kPositionParts) {
        out.append({l1(p.before), u"d." + l1(p.before)});
        out.append({l1(p.after), u"d." + l1(p.after)});
        out.append({l1(p.beforeName), l1(aliasOf(p, false)) + u'.' + l1(p.name)});
        out.append({l1(p.afterName), l1(aliasOf(p, true)) + u'.' + l1(p.name)});
    }
    return out;
}

// Produces six joins, two for each part. The position after the change gives LEFT JOIN HR_zw z2 ON
// z2.zwCode = d.zwCode2. They are left joins, so a code that is no longer in its list leaves the
// name empty and keeps the document.
QString THR_perchfrm::ExtraJoins() const
{
    QString joins;
    for (const PositionPart &p : kPositionParts)
        for (bool after : {false, true})
            joins += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = d.%4")
                         .arg(l1(p.table), l1(aliasOf(p, after)), l1(p.code), l1(after ? p.after : p.before));
    return joins;
}

// These filters compare the codes recorded in the document, unlike the tree, which goes by the
// staff member's present department.
void THR_perchfrm::AddConditions(QStringList &conditions, db::Params &params) const
{
    for (const PositionPart &p : kPositionParts) {
        textCondition(queryBox(l1(p.queryBefore)), u"d." + l1(p.before), conditions, params);
        textCondition(queryBox(l1(p.queryAfter)), u"d." + l1(p.after), conditions, params);
    }
}

QStringList THR_perchfrm::GridColumns() const
{
    return {QStringLiteral("chDate"),       QStringLiteral("pnl"),          QStringLiteral("pname"),
            QStringLiteral("chName"),       QStringLiteral("qSecName"),     QStringLiteral("hSecName"),
            QStringLiteral("qpnlTypeName"), QStringLiteral("hpnlTypeName"), QStringLiteral("qzwName"),
            QStringLiteral("hzwName"),      QStringLiteral("shUser"),       QStringLiteral("shdate"),
            QStringLiteral("Memo")};
}

// After the shared labels, each part gets its labels and its four editor boxes. The name boxes are
// found under the names addPickBox gave them, the code box's name with Name added.
void THR_perchfrm::LabelFields()
{
    THR_Documentfrm::LabelFields();
    for (const PositionPart &p : kPositionParts) {
        MainData->field(l1(p.before)).setLabel(u8(p.beforeLabel)).setReadOnly(true);
        // Of a part's four fields this is the one left open for input; the others are filled by a
        // picker or by a join.
        MainData->field(l1(p.after)).setLabel(u8(p.afterLabel));
        MainData->field(l1(p.beforeName)).setLabel(u8(p.beforeNameLabel)).setReadOnly(true);
        MainData->field(l1(p.afterName)).setLabel(u8(p.afterNameLabel)).setReadOnly(true);
        Binder->bind(findChild<QLineEdit *>(l1(p.beforeEdit)), l1(p.before));
        Binder->bind(findChild<QLineEdit *>(l1(p.afterEdit)), l1(p.after));
        Binder->bind(findChild<QLineEdit *>(l1(p.beforeEdit) + QStringLiteral("Name")), l1(p.beforeName));
        Binder->bind(findChild<QLineEdit *>(l1(p.afterEdit) + QStringLiteral("Name")), l1(p.afterName));
    }
    MainData->field(QStringLiteral("secCode")).setLabel(QString());
}

bool THR_perchfrm::OwnSaveRules(common::DataSet &ds)
{
    // Rules of the after-values: department, then employee type, then position.
    for (int i : {2, 0, 1}) {
        const PositionPart &p = kPositionParts[i];
        // Found by name so that the cursor goes to the box of the part that failed. The rest of
        // the loop is then skipped, so a second missing value is reported at the next attempt.
        auto *box = findChild<QLineEdit *>(l1(p.afterEdit));
        const QString code = ds.current().text(l1(p.after)).trimmed();
        if (code.isEmpty())
            return refuse(u8(p.emptyMessage), box);
        if (!codeExists(l1(p.table), l1(p.code), code))
            return refuse(u8(p.missingHead) + code + QStringLiteral("]不存在,请查证!"), box, Box::Error);
    }
    return true;
}

// Replaces the shared version without calling it. The positions follow the staff SELECT: 2 and 3
// are the department, 4 and 5 the employee type, 6 and 7 the position, each as code and name.
void THR_perchfrm::StaffPicked(common::DataSet &ds, const QVariantList &row)
{
    // The before-values are the staff member's at the moment of picking.
    ds.setValue(QStringLiteral("secCode1"), row.value(2));
    ds.setValue(QStringLiteral("qSecName"), row.value(3));
    ds.setValue(QStringLiteral("pnlTypeCode1"), row.value(4));
    ds.setValue(QStringLiteral("qpnlTypeName"), row.value(5));
    ds.setValue(QStringLiteral("zwCode1"), row.value(6));
    ds.setValue(QStringLiteral("qzwName"), row.value(7));
}

THR_repufrm::THR_repufrm(QWidget *owner) : THR_Documentfrm(kReward, owner)
{
    setObjectName(QStringLiteral("HR_repufrm"));
    G3Fields->addWidget(new QLabel(QStringLiteral("金额"), G3), 2, 0);
    edtrpMoney = new QLineEdit(G3);
    edtrpMoney->setObjectName(QStringLiteral("edtrpMoney"));
    G3Fields->addWidget(edtrpMoney, 2, 1);
    cbxrpType = new QComboBox(G3);
    cbxrpType->setObjectName(QStringLiteral("cbxrpType"));
    // The data behind the items are the stored codes "1" and "2". The grid column below maps the
    // same codes to the same words, so the list and the editor agree.
    cbxrpType->addItem(QStringLiteral("奖"), QStringLiteral("1"));
    cbxrpType->addItem(QStringLiteral("惩"), QStringLiteral("2"));
    G3Fields->addWidget(cbxrpType, 2, 3);
    DataGrid->setColumnEditor(QStringLiteral("rpType"), {common::ColumnEditor::Kind::Combo, 0, {},
                                                          {{QStringLiteral("1"), QStringLiteral("奖")},
                                                           {QStringLiteral("2"), QStringLiteral("惩")}}});
}

// The kind belongs to the type entry and is read through the join, while the amount is the
// document's own. A later change of a type's default amount therefore leaves existing documents
// alone, but a change of its kind shows in all of them.
QList<std::pair<QString, QString>> THR_repufrm::ExtraColumns() const
{
    return {{QStringLiteral("rpType"), QStringLiteral("t.rpType")}, {QStringLiteral("rpMoney"), QStringLiteral("d.rpMoney")}};
}

QStringList THR_repufrm::GridColumns() const
{
    return {QStringLiteral("rpDate"), QStringLiteral("pnl"),    QStringLiteral("pname"),      QStringLiteral("secName"),
            QStringLiteral("rpName"), QStringLiteral("rpType"), QStringLiteral("rpMoney"),    QStringLiteral("shUser"),
            QStringLiteral("shdate"), QStringLiteral("CreateUser"), QStringLiteral("CreateDateTime"), QStringLiteral("Memo")};
}

void THR_repufrm::LabelFields()
{
    THR_Documentfrm::LabelFields();
    // Read-only because the value comes from the type table: it changes by picking another type
    // and not by itself.
    MainData->field(QStringLiteral("rpType")).setLabel(QStringLiteral("奖惩类别")).setReadOnly(true);
    MainData->field(QStringLiteral("rpMoney")).setLabel(QStringLiteral("奖惩金额"));
    Binder->bind(edtrpMoney, QStringLiteral("rpMoney"));
    Binder->bind(cbxrpType, QStringLiteral("rpType"));
    DataGrid->addSummary(QStringLiteral("rpMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
}

// Replaces the shared type picker with a list of four columns, which adds the kind and the default
// amount to the code and name.
void THR_repufrm::edtTypeButtonClick()
{
    // The kind and the default amount come with the type; the amount can be changed after.
    const QString sql = QStringLiteral("SELECT rpCode, rpName, CASE WHEN rpType = '1' THEN '奖' ELSE '惩' END AS rpKind, "
                                       "COALESCE(rpMoney, 0) AS rpMoney FROM HR_repuType ORDER BY OrderID, rpCode");
    if (!pickWhileEditing(sql, {QStringLiteral("奖惩类别编码"), QStringLiteral("奖惩类别名称"), QStringLiteral("奖惩类型"),
                                QStringLiteral("奖惩金额")},
                          4))
        return;
    MainData->setValue(QStringLiteral("rpCode"), SelectResult.value(0));
    MainData->setValue(QStringLiteral("rpName"), SelectResult.value(1));
    // The list shows the kind as a word, so it is turned back into its code here. Both directions
    // treat "1" as 奖 and anything else as 惩, so the word in the SELECT and the word compared here
    // must stay the same.
    MainData->setValue(QStringLiteral("rpType"),
                       db::value::text(SelectResult.value(2)) == u"奖" ? QStringLiteral("1") : QStringLiteral("2"));
    MainData->setValue(QStringLiteral("rpMoney"), SelectResult.value(3));
}

// A dismissal needs nothing beyond the shared page; this class supplies its names and the columns
// of its grid.
THR_dimissfrm::THR_dimissfrm(QWidget *owner) : THR_Documentfrm(kDismissal, owner)
{
    setObjectName(QStringLiteral("HR_dimissfrm"));
}

QStringList THR_dimissfrm::GridColumns() const
{
    return {QStringLiteral("diDate"), QStringLiteral("pnl"),    QStringLiteral("pname"),      QStringLiteral("secName"),
            QStringLiteral("diName"), QStringLiteral("shUser"), QStringLiteral("shdate"),     QStringLiteral("CreateUser"),
            QStringLiteral("CreateDateTime"), QStringLiteral("Memo")};
}

THR_leavefrm::THR_leavefrm(QWidget *owner) : THR_Documentfrm(kLeave, owner)
{
    setObjectName(QStringLiteral("HR_leavefrm"));
    G3Fields->addWidget(new QLabel(QStringLiteral("请假单位"), G3), 2, 0);
    cbxlvStatus = new QComboBox(G3);
    cbxlvStatus->setObjectName(QStringLiteral("cbxlvStatus"));
    cbxlvStatus->addItem(QStringLiteral("天"), QStringLiteral("1"));
    cbxlvStatus->addItem(QStringLiteral("时"), QStringLiteral("2"));
    G3Fields->addWidget(cbxlvStatus, 2, 1);
    // The date goes in column 1 and the time in column 3, in line with the code and name boxes of
    // the rows above, where column 2 holds the picker button.
    const auto when = [this](int row, const QString &caption, common::DatePicker *&date, const char *dateName, QLineEdit *&time,
                             const char *timeName) {
        G3Fields->addWidget(new QLabel(caption, G3), row, 0);
        date = new common::DatePicker(G3);
        date->setObjectName(l1(dateName));
        time = new QLineEdit(G3);
        time->setObjectName(l1(timeName));
        time->setPlaceholderText(QStringLiteral("HH:mm"));
        G3Fields->addWidget(date, row, 1);
        G3Fields->addWidget(time, row, 3);
    };
    when(3, QStringLiteral("开始时间"), cxDBDateEdit1, "cxDBDateEdit1", edtbegtime, "edtbegtime");
    when(4, QStringLiteral("结束时间"), cxDBDateEdit2, "cxDBDateEdit2", edtlvEndTime, "edtlvEndTime");
    // "请假区间": the leaves in force on its day; ticked at first.
    QueryFields->addWidget(new QLabel(QStringLiteral("请假区间"), pnlGongYChaX), 7, 0);
    edtQJQJ = tickedDate(pnlGongYChaX, "edtQJQJ");
    // FormFirstShow sets the day to today, so the page opens with the leaves in force today. To
    // see the others the user picks another day or removes the tick.
    edtQJQJ->setChecked(true);
    QueryFields->addWidget(edtQJQJ, 7, 1, 1, 2);
    DataGrid->setColumnEditor(QStringLiteral("lvStatus"), {common::ColumnEditor::Kind::Combo, 0, {},
                                                            {{QStringLiteral("1"), QStringLiteral("天")},
                                                             {QStringLiteral("2"), QStringLiteral("时")}}});
}

// These are plain columns of the leave table, so no further join is needed.
QList<std::pair<QString, QString>> THR_leavefrm::ExtraColumns() const
{
    QList<std::pair<QString, QString>> out;
    for (const char *f : {"lvStatus", "lvBegDate", "lvEndDate", "lvBegTime", "lvEndTime"})
        out.append({l1(f), QStringLiteral("d.") + l1(f)});
    return out;
}

void THR_leavefrm::AddConditions(QStringList &conditions, db::Params &params) const
{
    if (!edtQJQJ->isChecked())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    // A leave is in force when it begins on or before the day and ends on or after it. One from
    // the 3rd to the 5th is found for the 5th but not for the 6th. The day is passed twice because
    // the two conditions have a ? each.
    conditions << db.dialect().dateOf(QStringLiteral("d.lvBegDate")) + QStringLiteral(" <= ?")
               << db.dialect().dateOf(QStringLiteral("d.lvEndDate")) + QStringLiteral(" >= ?");
    params << edtQJQJ->date() << edtQJQJ->date();
}

QStringList THR_leavefrm::GridColumns() const
{
    return {QStringLiteral("lvDate"),    QStringLiteral("pnl"),       QStringLiteral("pname"),     QStringLiteral("secName"),
            QStringLiteral("lvTypeName"), QStringLiteral("lvStatus"), QStringLiteral("lvBegDate"), QStringLiteral("lvEndDate"),
            QStringLiteral("lvBegTime"), QStringLiteral("lvEndTime"), QStringLiteral("shUser"),    QStringLiteral("shdate"),
            QStringLiteral("CreateUser"), QStringLiteral("CreateDateTime"), QStringLiteral("Memo")};
}

// Both dates are bound so that they may be unset; OwnSaveRules then asks for the one that is
// missing.
void THR_leavefrm::LabelFields()
{
    THR_Documentfrm::LabelFields();
    MainData->setLabels({{"lvStatus", "请假单位"}, {"lvBegDate", "开始日期"}, {"lvEndDate", "结束时间"},
                         {"lvBegTime", "开始时间"}, {"lvEndTime", "结束时间"}});
    Binder->bind(cbxlvStatus, QStringLiteral("lvStatus"));
    Binder->bind(cxDBDateEdit1, QStringLiteral("lvBegDate"), common::FieldBinder::AllowUnset);
    Binder->bind(cxDBDateEdit2, QStringLiteral("lvEndDate"), common::FieldBinder::AllowUnset);
    Binder->bind(edtbegtime, QStringLiteral("lvBegTime"));
    Binder->bind(edtlvEndTime, QStringLiteral("lvEndTime"));
}

// The rules depend on the unit. Leave in days ("1") needs both dates. Leave in hours ("2") needs
// the two dates to be the same day and both times to be readable. A leave in hours from the 3rd to
// the 4th is refused, with the cursor on the end date.
bool THR_leavefrm::OwnSaveRules(common::DataSet &ds)
{
    const common::Record r = ds.current();
    const QString status = r.text(QStringLiteral("lvStatus")).trimmed();
    if (status != u"1" && status != u"2")
        return true;
    const QDate begin = r.date(QStringLiteral("lvBegDate"));
    const QDate end = r.date(QStringLiteral("lvEndDate"));
    if (!begin.isValid())
        return refuse(QStringLiteral("请输入开始日期!"), cxDBDateEdit1);
    if (!end.isValid())
        return refuse(QStringLiteral("请输入结束日期!"), cxDBDateEdit2);
    // Leave counted in days ends its checks here; the times are not looked at.
    if (status == u"1")
        return true;
    // Hours: one day, both times "HH:mm".
    if (begin != end)
        return refuse(QStringLiteral("开始日期跟结束日期必须相同!"), cxDBDateEdit2);
    const QString from = r.text(QStringLiteral("lvBegTime"));
    if (IsBadTimeText(from))
        return refuse(QStringLiteral("起始时间格式") + from + QStringLiteral("错误"), edtbegtime, Box::Warning);
    const QString to = r.text(QStringLiteral("lvEndTime"));
    if (IsBadTimeText(to))
        return refuse(QStringLiteral("结束时间格式") + to + QStringLiteral("错误"), edtlvEndTime, Box::Warning);
    return true;
}

// A new leave starts as one whole day, today, counted in days. These values already satisfy
// OwnSaveRules, so the user has to change them only for another period or for hours.
void THR_leavefrm::NewDocumentDefaults(common::DataSet &ds)
{
    const QDate today = common::clock::now().date();
    ds.setValue(QStringLiteral("lvBegDate"), today);
    ds.setValue(QStringLiteral("lvEndDate"), today);
    ds.setValue(QStringLiteral("lvStatus"), QStringLiteral("1"));
    ds.setValue(QStringLiteral("shdate"), QVariant());
}

} // namespace workstation
