/*
 * Runs the staff file window: a department tree beside the employee list, with a tabbed record
 * page above the list. The list comes from one search statement, built from the chosen department
 * and the search panel. The current row then drives a second dataset, which holds that employee's
 * pictures and résumé, and a set of hobby tabs rebuilt for him. Both datasets go into edit
 * together; a save writes photo row, hobbies and employee row in one transaction, and a cancel
 * reloads them. Flags for scroll handling and saving tell the dataset signal handlers which
 * changes to react to, so they must be set and reset in the order shown.
 */
#include "UntHR_Person.h"

#include "DepartmentTree.h"
#include "UntHR_PersonSearch.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/IdNumber.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/Staff.h"
#include "database/Transaction.h"
#include "database/staff/StaffRecords.h"
#include "workstation/admin/UntSys_CodeUsage.h"
#include "workstation/shell/IdCardScan.h"
#include "workstation/shell/Placement.h"
#include "workstation/shell/UntPub_VideoCapDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPerson, "zur.personnel.staff")

namespace workstation {

namespace {

// Field name of the staff number. It is the key column given to setUpdateTable for both
// HR_Personnel and HR_Photo, and the hobby rows are looked up by it too.
const QString kPnl = QStringLiteral("pnl");
const QChar kItemSeparator(7); // between a hobby's code and its name in its list item
constexpr int kTreeWidth = 160; // the department tree's width as the window opens

// The list grid's columns, in order.
const std::pair<const char *, const char *> kListColumns[] = {
    {"pnl", "工号"}, {"pname", "姓名"}, {"secName", "部门名称"}, {"pnlTypeName", "员工类别"}, {"zwName", "职务"},
    {"SexName", "性别"}, {"Mobile", "移动号码"}, {"IDNumber", "证件号码"}, {"Certificate_Nm", "证件类型"},
    {"Birthday", "出生日期"}, {"HJAddress", "户籍地址"}, {"XJAddress", "现居地址"}, {"CreateDateTime", "登记时间"},
    {"CreateUser", "登记用户"},
};

// Shows the text and keeps the code as item data, so currentData() gives the code that goes into
// the row or the search, not the visible text.
void fillCodes(QComboBox *box, const QList<std::pair<QString, QString>> &codes)
{
    // Old entries go first, so filling a box a second time does not double its list.
    box->clear();
    for (const auto &[code, text] : codes)
        box->addItem(text, code);
}

} // namespace

// A pick-list: the button, the statement it offers, and where the choice goes. On the record
// the code goes to a field of the row (the name beside it to the view's name field); on the
// search panel into a code box and the name box beside it.
struct StaffPicker {
    QString target;      // field of the row, or the search box's objectName
    QString nameTarget;  // the view's name field, or the name box's objectName ("" none)
    bool onPanel;
    QString sql;         // may have one "?" for the limiting code
    QStringList labels;
    QString limitBy;     // the field or box whose code limits the rows ("" none)
    QString limitedSql;  // the statement when the limiting code is given
    // The two widgets are owned by their Qt parents. makePicker leaves both pointers null and the
    // caller that builds the row sets them; codeEdit() and choose() rely on that.
    QLineEdit *code = nullptr;
    QToolButton *button = nullptr;
};

namespace {

// Constant form of a pick-list for the tables below; makePicker turns it into a StaffPicker. An
// empty string, not a null pointer, marks a part that does not apply. The labels hold Chinese text
// and are decoded as UTF-8, the other members as Latin-1.
struct PickerSpec {
    const char *target;
    const char *nameTarget;
    const char *sql;
    const char *codeLabel;
    const char *nameLabel;
    const char *limitBy;
    const char *limitedSql;
};

// Offered while no province is chosen. Like the other pick-list statements it must select the code
// first and the name second, because choose() reads result columns 0 and 1.
const char *const kCities = "SELECT CS_Code, CS_Name FROM sys_ChengShi ORDER BY CS_Code";
// Offered once a province code is known; that code is bound to the single "?". The columns must
// stay the same as in kCities, since both statements share one pair of labels.
const char *const kCitiesOf = "SELECT CS_Code, CS_Name FROM sys_ChengShi WHERE SF_Code = ? ORDER BY CS_Code";
const char *const kAreas = "SELECT QY_Code, QY_Name FROM sys_QuYu ORDER BY QY_Code";
const char *const kAreasOf = "SELECT QY_Code, QY_Name FROM sys_QuYu WHERE CS_Code = ? ORDER BY QY_Code";
// A null isStop counts as 'n', so an entry that never had the flag set is still offered.
const char *const kReligions = "SELECT ZJXYCode, ZJXYName FROM Sys_ZJXY WHERE COALESCE(isStop, 'n') = 'n' ORDER BY OrderID";

// The record's pick-lists.
const PickerSpec kRecordPickers[] = {
    {"secCode", "secName", "SELECT secCode, secName FROM HR_Sec ORDER BY secCode", "部门编码", "部门名称", "", ""},
    {"pnlTypeCode", "pnlTypeName", "SELECT pnlTypeCode, pnlTypeName FROM HR_PersonnelType ORDER BY OrderID", "员工类别编码",
     "员工类别名称", "", ""},
    {"zwCode", "zwName", "SELECT zwCode, zwName FROM HR_zw ORDER BY OrderID", "职务编码", "职务名称", "", ""},
    {"Country_ID", "Country_Nm", "SELECT Country_ID, Country_Nm FROM sys_country ORDER BY Country_ID", "国籍编码", "国籍名称", "", ""},
    {"SF_Code", "SF_Name", "SELECT SF_Code, SF_Name FROM sys_ShengFen ORDER BY SF_Code", "省份编码", "省份名称", "", ""},
    {"CS_Code", "Cs_Name", kCities, "城市编码", "城市名称", "SF_Code", kCitiesOf},
    {"QY_Code", "QY_Name", kAreas, "区域编码", "区域名称", "CS_Code", kAreasOf},
    {"XJSF_Code", "XJSF_Name", "SELECT SF_Code, SF_Name FROM sys_ShengFen ORDER BY SF_Code", "省份编码", "省份名称", "", ""},
    {"XJCS_Code", "XJCs_Name", kCities, "城市编码", "城市名称", "XJSF_Code", kCitiesOf},
    {"XJQY_Code", "XJQY_Name", kAreas, "区域编码", "区域名称", "XJCS_Code", kAreasOf},
    {"ZJXYCode", "ZJXYName", kReligions, "宗教信仰编码", "宗教信仰名称", "", ""},
};

// The search panel's pick-lists.
const PickerSpec kSearchPickers[] = {
    {"edtQCreateUser", "", "SELECT SU_ID, SU_NM FROM Sys_user ORDER BY SU_ID", "用户ID", "用户名称", "", ""},
    {"edtQPnlType", "", "SELECT pnlTypeCode, pnlTypeName FROM HR_PersonnelType ORDER BY OrderID", "员工类别编码", "员工类别名称", "", ""},
    {"edtQZw", "", "SELECT zwCode, zwName FROM HR_zw ORDER BY OrderID", "职务编码", "职务名称", "", ""},
    {"edtQDiCode", "", "SELECT diCode, diName FROM HR_dimissType ORDER BY OrderID", "离职类别编号", "离职类别名称", "", ""},
    {"edtQCountry", "", "SELECT Country_ID, Country_Nm FROM sys_country ORDER BY Country_ID", "国籍编码", "国籍名称", "", ""},
    {"edtQSF", "", "SELECT SF_Code, SF_Nm FROM sys_ShengFen ORDER BY SF_Code", "省份编码", "省份名称", "", ""},
    {"edtQCS", "", kCities, "城市编码", "城市名称", "edtQSF", kCitiesOf},
    {"edtQQY", "", kAreas, "区域编码", "区域名称", "edtQCS", kAreasOf},
    {"edtQMZ", "", "SELECT MZ_Code, MZ_Name FROM sys_MinZu ORDER BY MZ_Code", "民族编码", "民族名称", "", ""},
    {"edtQXJSF", "", "SELECT SF_Code, SF_Nm FROM sys_ShengFen ORDER BY SF_Code", "省份编码", "省份名称", "", ""},
    {"edtQXJCS", "", kCities, "城市编码", "城市名称", "edtQXJSF", kCitiesOf},
    {"edtQXJQY", "", kAreas, "区域编码", "区域名称", "edtQXJCS", kAreasOf},
    {"edtQZJXY", "", kReligions, "宗教信仰编码", "宗教信仰名称", "", ""},
};

} // namespace

namespace {

// Returns a shared pointer because two holders need the picker: m_pickers and the lambda connected
// to its button. Whichever lets go last frees it.
std::shared_ptr<StaffPicker> makePicker(const PickerSpec &spec, bool onPanel)
{
    auto p = std::make_shared<StaffPicker>();
    p->target = QString::fromLatin1(spec.target);
    p->nameTarget = QString::fromLatin1(spec.nameTarget);
    p->onPanel = onPanel;
    p->sql = QString::fromLatin1(spec.sql);
    p->labels = {QString::fromUtf8(spec.codeLabel), QString::fromUtf8(spec.nameLabel)};
    p->limitBy = QString::fromLatin1(spec.limitBy);
    p->limitedSql = QString::fromLatin1(spec.limitedSql);
    return p;
}

} // namespace

// Builds the widgets, names them and connects their signals. The lookup datasets get their
// statements here but are opened in FormFirstShow, so constructing the window does not run these
// queries.
THR_Personfrm::THR_Personfrm(QWidget *owner)
    : TBase_WorkFrm(owner), slotPhoto1(new QLabel), slotTwoCode(new QLabel), slotPhoto2(new QLabel)
{
    setObjectName(QStringLiteral("HR_Personfrm"));
    setWindowTitle(QStringLiteral("人事档案"));
    // The slots were given their labels in the initializer list. These members point to the same
    // labels, so the layout code can place them while the slots manage the picture shown in them.
    imgPhoto1 = slotPhoto1.box();
    imgTwoCode = slotTwoCode.box();
    imgPhoto2 = slotPhoto2.box();

    const db::Database &db = common::PubDM->AdoConn;
    MainData->setReportName(QStringLiteral("人事档案"));
    qrySec = new common::DataSet(this);
    qrySec->setObjectName(QStringLiteral("qrySec"));
    qrySec->setTag(1);
    qrySec->setReadOnly(true);
    qrySec->setQuery(db, QStringLiteral("SELECT secCode, secName, parentSecCode FROM HR_Sec ORDER BY secCode"));
    // Has no statement yet: it depends on the current employee, so LoadPersonImages sets it anew
    // for each one.
    qryImg = new common::DataSet(this);
    qryImg->setObjectName(QStringLiteral("qryImg"));
    qryImg->setTag(1);
    qryImg->setReadOnly(true);
    qryCertificate = new common::DataSet(this);
    qryCertificate->setObjectName(QStringLiteral("qryCertificate"));
    qryCertificate->setTag(1);
    qryCertificate->setQuery(db, QStringLiteral("SELECT Certificate_ID, Certificate_Nm FROM sys_certificate"
                                                " WHERE COALESCE(isStop, 'n') = 'n' ORDER BY Certificate_ID"));
    qryMinZu = new common::DataSet(this);
    qryMinZu->setObjectName(QStringLiteral("qryMinZu"));
    qryMinZu->setTag(1);
    qryMinZu->setQuery(db, QStringLiteral("SELECT MZ_Code, MZ_Name FROM sys_MinZu ORDER BY MZ_Code"));

    // ---- left: the department tree; right: the record over the list ----
    tvSec = new QTreeWidget(pnlMain);
    tvSec->setObjectName(QStringLiteral("tvSec"));
    tvSec->setHeaderHidden(true);
    DataGridDBTableView2 = new common::DataGrid(pnlMain);
    DataGridDBTableView2->setObjectName(QStringLiteral("DataGridDBTableView2"));
    DataGridDBTableView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    pnlDetail = new QWidget(pnlMain);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    // Hidden at first, so the window opens with the list alone; showDetail brings the record up.
    pnlDetail->hide();

    // This helper and the next ones create the widget, store it in the member passed by reference
    // and return it, so one put() call can both create a box and place it.
    const auto line = [](QWidget *parent, QLineEdit *&e, const char *name) {
        e = new QLineEdit(parent);
        e->setObjectName(QLatin1StringView(name));
        return e;
    };
    const auto combo = [](QWidget *parent, QComboBox *&c, const char *name) {
        c = new QComboBox(parent);
        c->setObjectName(QLatin1StringView(name));
        return c;
    };
    const auto date = [](QWidget *parent, QDateEdit *&d, const char *name) {
        d = new QDateEdit(parent);
        d->setObjectName(QLatin1StringView(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    const auto check = [](QWidget *parent, QCheckBox *&c, const char *name, const char *text) {
        c = new QCheckBox(QString::fromUtf8(text), parent);
        c->setObjectName(QLatin1StringView(name));
        return c;
    };
    const auto button = [](QWidget *parent, QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QString::fromUtf8(text), parent);
        b->setObjectName(QLatin1StringView(name));
        // Keeps the button from being pressed by Enter when the page sits in a dialog. Enter is
        // used in this window to move from box to box.
        b->setAutoDefault(false);
        return b;
    };
    const auto picture = [](QLabel *box, QWidget *parent, const char *name, QSize size) {
        box->setParent(parent);
        box->setObjectName(QLatin1StringView(name));
        box->setFixedSize(size);
        box->setFrameShape(QFrame::Box);
        box->setAlignment(Qt::AlignCenter);
    };
    // A pick-list of the record: code edit, button and the name beside it.
    const auto pickerRow = [this](QWidget *parent, const PickerSpec &spec) {
        auto p = makePicker(spec, false);
        auto *w = new QWidget(parent);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        p->code = new QLineEdit(w);
        // The names "edt" plus field and "btn" plus field are a contract: FormFirstShow finds the
        // name box again through "edt" plus the name field. Changing the pattern here would leave
        // the name box unbound there.
        p->code->setObjectName(QStringLiteral("edt") + p->target);
        p->code->setMaximumWidth(70);
        p->button = new QToolButton(w);
        p->button->setObjectName(QStringLiteral("btn") + p->target);
        p->button->setText(QStringLiteral("..."));
        auto *name = new QLineEdit(w);
        name->setObjectName(QStringLiteral("edt") + p->nameTarget);
        // The name is not typed; choose() sets it together with the code, so the two stay a pair.
        name->setReadOnly(true);
        h->addWidget(p->code);
        h->addWidget(p->button);
        h->addWidget(name, 1);
        m_pickers << p;
        // The lambda holds its own copy of the shared pointer, so the picker stays alive as long
        // as the connection does.
        connect(p->button, &QToolButton::clicked, this, [this, p] { choose(*p); });
        return w;
    };
    // Looks a spec up by its field name. An unknown name does not fail but falls back to the first
    // entry, so a misspelt field shows up as a second department picker on the page.
    const auto specFor = [](const char *target) -> const PickerSpec & {
        for (const PickerSpec &s : kRecordPickers)
            if (qstrcmp(s.target, target) == 0)
                return s;
        return kRecordPickers[0];
    };

    // Header of the record.
    auto *header = new QWidget(pnlDetail);
    auto *hh = new QHBoxLayout(header);
    hh->setContentsMargins(0, 0, 0, 0);
    lblTitle = new QLabel(QStringLiteral("人事档案"), header);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblTitle->setFont(titleFont);
    hh->addWidget(lblTitle);
    hh->addStretch();
    hh->addWidget(new QLabel(QStringLiteral("登记日期:"), header));
    hh->addWidget(line(header, edtCreateDateTime, "edtCreateDateTime"));
    edtCreateDateTime->setReadOnly(true);
    hh->addWidget(new QLabel(QStringLiteral("登记用户:"), header));
    hh->addWidget(line(header, edtCreateUser, "edtCreateUser"));
    edtCreateUser->setReadOnly(true);
    hh->addWidget(new QLabel(QStringLiteral("工号:"), header));
    hh->addWidget(line(header, edtPnl, "edtPnl"));
    edtPnl->setMaxLength(10);
    btnPnl = new QToolButton(header);
    btnPnl->setObjectName(QStringLiteral("btnPnl"));
    btnPnl->setText(QStringLiteral("..."));
    hh->addWidget(btnPnl);
    hh->addWidget(button(header, btnBack, "btnBack", "返回"));

    pgcDetail = new QTabWidget(pnlDetail);
    pgcDetail->setObjectName(QStringLiteral("pgcDetail"));

    // ---- "基本信息" ----
    auto *tabBasic = new QWidget;
    tabBasic->setObjectName(QStringLiteral("tabBasic"));
    // Shared by the three layout helpers below, which capture them by reference: the page being
    // filled, its grid and the next free cell. Code after the helpers reads row as well, to place
    // the wide rows.
    QGridLayout *g = nullptr;
    QWidget *tab = nullptr;
    int row = 0;
    int col = 0;
    // Label and box pairs, three to a row; put() starts a new row when the box would not fit.
    const auto startTab = [&](QWidget *page) {
        // Must run before the first put() of a page; it creates the grid and goes back to the
        // first cell.
        tab = page;
        g = new QGridLayout(page);
        row = 0;
        col = 0;
    };
    const auto put = [&](const QString &label, QWidget *w, int span = 1) {
        // The grid has six columns for pairs, and a pair takes one for the label plus span for the
        // box. At col 2 a box of span 3 gives 2 + 1 + 3 = 6 and still fits; at col 4 it gives 8,
        // so the pair moves to a new row.
        if (col + 1 + span > 6) {
            ++row;
            col = 0;
        }
        g->addWidget(new QLabel(label, tab), row, col);
        g->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    // Ends a row that has been started, so the next pair begins a new group. At column 0 it does
    // nothing, so calling it twice leaves no extra row.
    const auto next = [&] {
        if (col > 0) {
            ++row;
            col = 0;
        }
    };
    startTab(tabBasic);
    put(QStringLiteral("员工姓名*"), line(tabBasic, edtPname, "edtPname"));
    edtPname->setMaxLength(20);
    put(QStringLiteral("证件类型"), combo(tabBasic, cbxCertificate, "cbxCertificate"));
    put(QStringLiteral("证件号码"), line(tabBasic, edtZJHM, "edtZJHM"));
    put(QStringLiteral("出生日期"), date(tabBasic, dtpBirthday, "dtpBirthday"));
    put(QStringLiteral("性别"), combo(tabBasic, cbxSex, "cbxSex"));
    // Fixed lists such as this one are filled here. The certificate and nationality boxes come
    // from the database and are filled in FormFirstShow.
    fillCodes(cbxSex, db::staff::sexes());
    put(QStringLiteral("民族"), combo(tabBasic, cbxMZ, "cbxMZ"));
    put(QStringLiteral("国籍"), pickerRow(tabBasic, specFor("Country_ID")));
    put(QStringLiteral("省份"), pickerRow(tabBasic, specFor("SF_Code")));
    put(QStringLiteral("城市"), pickerRow(tabBasic, specFor("CS_Code")));
    put(QStringLiteral("地区"), pickerRow(tabBasic, specFor("QY_Code")));
    // Span 3 completes the row: the area picker took columns 0 and 1, so the label goes to column
    // 2 and the box to columns 3 to 5.
    put(QStringLiteral("户籍地址"), line(tabBasic, edtHJAddress, "edtHJAddress"), 3);
    put(QStringLiteral("婚姻状况"), combo(tabBasic, cbxMarital, "cbxMarital"));
    fillCodes(cbxMarital, db::staff::maritalStatuses());
    put(QStringLiteral("现居省份"), pickerRow(tabBasic, specFor("XJSF_Code")));
    put(QStringLiteral("城市"), pickerRow(tabBasic, specFor("XJCS_Code")));
    put(QStringLiteral("地区"), pickerRow(tabBasic, specFor("XJQY_Code")));
    put(QStringLiteral("现居地址"), line(tabBasic, edtXJAddress, "edtXJAddress"), 3);
    put(QStringLiteral("手机号码"), line(tabBasic, edtMobile, "edtMobile"));
    put(QStringLiteral("固定电话"), line(tabBasic, edtDianHua, "edtDianHua"));
    put(QStringLiteral("电话分机"), line(tabBasic, edtDHFenJi, "edtDHFenJi"));
    put(QStringLiteral("QQ号码"), line(tabBasic, edtQQ, "edtQQ"));
    put(QStringLiteral("备注一"), line(tabBasic, edtMemo1, "edtMemo1"), 3);
    put(QStringLiteral("备注二"), line(tabBasic, edtMemo2, "edtMemo2"), 3);
    next();
    put(QStringLiteral("部门名称*"), pickerRow(tabBasic, specFor("secCode")));
    put(QStringLiteral("员工类别*"), pickerRow(tabBasic, specFor("pnlTypeCode")));
    put(QStringLiteral("职务类型"), pickerRow(tabBasic, specFor("zwCode")));
    put(QStringLiteral("入职日期"), date(tabBasic, dtpEntryDate, "dtpEntryDate"));
    put(QStringLiteral("合同号"), line(tabBasic, edtHtCode, "edtHtCode"));
    auto *contract = new QWidget(tabBasic);
    auto *ch = new QHBoxLayout(contract);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(date(contract, dtpHtBegDate, "dtpHtBegDate"));
    ch->addWidget(new QLabel(QStringLiteral("至"), contract));
    ch->addWidget(date(contract, dtpHtEndDate, "dtpHtEndDate"));
    put(QStringLiteral("合同日期"), contract);
    put(QStringLiteral("宿舍房号"), line(tabBasic, edtDormCode, "edtDormCode"));
    put(QStringLiteral("宿舍床位"), line(tabBasic, edtDormBedCode, "edtDormBedCode"));
    put(QStringLiteral("考勤卡号"), line(tabBasic, edtKQCardNumber, "edtKQCardNumber"));
    put(QStringLiteral("离职日期"), line(tabBasic, edtDidate, "edtDidate"));
    put(QStringLiteral("离职类别"), line(tabBasic, edtDiName, "edtDiName"));
    next();
    auto *flags = new QWidget(tabBasic);
    auto *fh = new QHBoxLayout(flags);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->addWidget(check(flags, ckBlacklist, "ckBlacklist", "是否列入黑名单"));
    fh->addWidget(check(flags, ckConsultant, "ckConsultant", "是否会籍顾问"));
    fh->addWidget(check(flags, ckTrainer, "ckTrainer", "是否私人教练"));
    fh->addWidget(check(flags, ckSale, "ckSale", "是否销售员"));
    fh->addWidget(check(flags, ckPeiL, "ckPeiL", "是否陪练员"));
    fh->addWidget(check(flags, ckBuyer, "ckBuyer", "是否采购员"));
    fh->addStretch();
    // Raising row here, and not just passing row + 1, matters for the photo column below, which
    // takes its height from row.
    g->addWidget(flags, ++row, 0, 1, 6);
    // The head photo beside the fields.
    auto *photo1 = new QWidget(tabBasic);
    auto *pv = new QVBoxLayout(photo1);
    picture(imgPhoto1, photo1, "imgPhoto1", QSize(179, 220));
    pv->addWidget(imgPhoto1);
    pv->addWidget(new QLabel(QStringLiteral("最佳尺寸358*441像素"), photo1));
    pv->addWidget(button(photo1, btnLoadPhoto1, "btnLoadPhoto1", "载入照片"));
    pv->addWidget(button(photo1, btnDelPhoto1, "btnDelPhoto1", "删除照片"));
    pv->addWidget(button(photo1, btnSMZJ, "btnSMZJ", "扫描证件"));
    pv->addStretch();
    // Column 6 lies to the right of the label and box pairs. row is now the index of the flags'
    // row, so row + 1 rows counted from 0 reach down to and include it.
    g->addWidget(photo1, 0, 6, row + 1, 1);
    pgcDetail->addTab(tabBasic, QStringLiteral("基本信息"));

    // ---- "详细信息" ----
    auto *tabMore = new QWidget;
    tabMore->setObjectName(QStringLiteral("tabMore"));
    startTab(tabMore);
    put(QStringLiteral("紧急联络人姓名"), line(tabMore, edtJJLLRXM, "edtJJLLRXM"));
    put(QStringLiteral("关系"), line(tabMore, edtJJLLRGX, "edtJJLLRGX"));
    put(QStringLiteral("电话"), line(tabMore, edtJJLLRDH, "edtJJLLRDH"));
    put(QStringLiteral("地址"), line(tabMore, edtJJLLRDZ, "edtJJLLRDZ"), 3);
    put(QStringLiteral("星座"), combo(tabMore, cbxXZ, "cbxXZ"));
    fillCodes(cbxXZ, db::staff::starSigns());
    put(QStringLiteral("生肖"), combo(tabMore, cbxSX, "cbxSX"));
    fillCodes(cbxSX, db::staff::zodiacSigns());
    put(QStringLiteral("血型"), combo(tabMore, cbxXX, "cbxXX"));
    fillCodes(cbxXX, db::staff::bloodGroups());
    put(QStringLiteral("身高(cm)"), line(tabMore, edtSG, "edtSG"));
    put(QStringLiteral("体重(kg)"), line(tabMore, edtTZ, "edtTZ"));
    put(QStringLiteral("传真号码"), line(tabMore, edtChuanZhen, "edtChuanZhen"));
    put(QStringLiteral("传真分机"), line(tabMore, edtCZFenJi, "edtCZFenJi"));
    put(QStringLiteral("电子邮箱"), line(tabMore, edtEmail, "edtEmail"));
    put(QStringLiteral("社保卡号"), line(tabMore, edtHealthCardNumber, "edtHealthCardNumber"));
    put(QStringLiteral("政治面貌"), combo(tabMore, cbxPolitics, "cbxPolitics"));
    fillCodes(cbxPolitics, db::staff::politicsStatuses());
    put(QStringLiteral("宗教信仰"), pickerRow(tabMore, specFor("ZJXYCode")));
    put(QStringLiteral("微博"), line(tabMore, edtWeiBo, "edtWeiBo"));
    put(QStringLiteral("微信"), line(tabMore, edtWeiXin, "edtWeiXin"));
    put(QStringLiteral("车牌"), line(tabMore, edtChePai, "edtChePai"));
    put(QStringLiteral("文化程度"), combo(tabMore, cbxEducation, "cbxEducation"));
    fillCodes(cbxEducation, db::staff::educations());
    put(QStringLiteral("银行卡号"), line(tabMore, edtBankCardCode, "edtBankCardCode"));
    pgcHobby = new QTabWidget(tabMore);
    pgcHobby->setObjectName(QStringLiteral("pgcHobby"));
    // Needed for the customContextMenuRequested signal connected at the end of the constructor;
    // with the default policy that signal is not sent.
    pgcHobby->setContextMenuPolicy(Qt::CustomContextMenu);
    // Takes the row after the last pairs over their full width. The tabs inside are created per
    // employee by BuildHobbyTabs.
    g->addWidget(pgcHobby, ++row, 0, 1, 6);
    auto *qr = new QWidget(tabMore);
    auto *qv = new QVBoxLayout(qr);
    picture(imgTwoCode, qr, "imgTwoCode", QSize(150, 150));
    qv->addWidget(imgTwoCode);
    qv->addWidget(button(qr, btnTwoCode, "btnTwoCode", "载入二维码"));
    qv->addWidget(button(qr, btnDelTwoCode, "btnDelTwoCode", "删除二维码"));
    qv->addStretch();
    g->addWidget(qr, 0, 6, row + 1, 1);
    pgcDetail->addTab(tabMore, QStringLiteral("详细信息"));
    pmHobby = new QMenu(this);
    pmHobby->setObjectName(QStringLiteral("pmHobby"));
    N1 = pmHobby->addAction(QStringLiteral("全选"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = pmHobby->addAction(QStringLiteral("全不选"));
    N2->setObjectName(QStringLiteral("N2"));

    // ---- "生活彩照" ----
    auto *tabLife = new QWidget;
    tabLife->setObjectName(QStringLiteral("tabLife"));
    auto *lv = new QHBoxLayout(tabLife);
    picture(imgPhoto2, tabLife, "imgPhoto2", QSize(480, 360));
    lv->addWidget(imgPhoto2);
    auto *lifeButtons = new QVBoxLayout;
    lifeButtons->addWidget(button(tabLife, btnLoadPhoto2, "btnLoadPhoto2", "载入照片"));
    lifeButtons->addWidget(button(tabLife, btnDelPhoto2, "btnDelPhoto2", "删除照片"));
    lifeButtons->addWidget(button(tabLife, btnPSZP, "btnPSZP", "拍摄照片"));
    lifeButtons->addStretch();
    lv->addLayout(lifeButtons);
    lv->addStretch();
    pgcDetail->addTab(tabLife, QStringLiteral("生活彩照"));

    // ---- "个人简历" ----
    memJianLi = new QPlainTextEdit;
    memJianLi->setObjectName(QStringLiteral("memJianLi"));
    pgcDetail->addTab(memJianLi, QStringLiteral("个人简历"));

    auto *dv = new QVBoxLayout(pnlDetail);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->addWidget(header);
    dv->addWidget(pgcDetail);

    auto *right = new QWidget(pnlMain);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(scrolledWhenSmall(pnlDetail, Qt::Horizontal | Qt::Vertical)); // scrolled on a small screen
    rv->addWidget(DataGridDBTableView2, 1);
    auto *splitter = new QSplitter(pnlMain);
    splitter->addWidget(tvSec);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 5);
    // The tree a narrow column beside the record, which takes the rest of the window.
    splitter->setSizes({kTreeWidth, right->sizeHint().width()});
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Must come before the connections below, because it creates btn1.
    buildSearchPanel();

    // The two base actions get new captions here; actShenHeExecute puts an employee on the
    // blacklist and actFanShenExecute takes him off it.
    actShenHe->setText(QStringLiteral("列黑名单"));
    actFanShen->setText(QStringLiteral("消黑名单"));

    // Connected before the tree is filled in FormFirstShow. If filling makes an item current,
    // tvChange runs a search then; m_binder is still null at that point, so no hobbies or pictures
    // are loaded.
    connect(tvSec, &QTreeWidget::currentItemChanged, this, &THR_Personfrm::tvChange);
    connect(DataGridDBTableView2, &QAbstractItemView::doubleClicked, this, &THR_Personfrm::DataGridDBTableView2DblClick);
    connect(btnBack, &QPushButton::clicked, this, &THR_Personfrm::btnBackClick);
    connect(btnPnl, &QToolButton::clicked, this, &THR_Personfrm::edtPnlButtonClick);
    connect(btnSMZJ, &QPushButton::clicked, this, &THR_Personfrm::btnSMZJClick);
    connect(btnLoadPhoto1, &QPushButton::clicked, this, &THR_Personfrm::btnLoadPhoto1Click);
    connect(btnDelPhoto1, &QPushButton::clicked, this, &THR_Personfrm::btnDelPhoto1Click);
    connect(btnLoadPhoto2, &QPushButton::clicked, this, &THR_Personfrm::btnLoadPhoto2Click);
    connect(btnDelPhoto2, &QPushButton::clicked, this, &THR_Personfrm::btnDelPhoto2Click);
    connect(btnPSZP, &QPushButton::clicked, this, &THR_Personfrm::btnPSZPClick);
    connect(btnTwoCode, &QPushButton::clicked, this, &THR_Personfrm::btnTwoCodeClick);
    connect(btnDelTwoCode, &QPushButton::clicked, this, &THR_Personfrm::btnDelTwoCodeClick);
    connect(btn1, &QPushButton::clicked, this, &THR_Personfrm::btn1Click);
    connect(N1, &QAction::triggered, this, &THR_Personfrm::N1Click);
    connect(N2, &QAction::triggered, this, &THR_Personfrm::N2Click);
    // The signal gives the position relative to pgcHobby while popup() wants screen coordinates,
    // hence the mapping.
    connect(pgcHobby, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmHobby->popup(pgcHobby->mapToGlobal(pos)); });
}

THR_Personfrm::~THR_Personfrm()
{
    // The boxes belong to their tabs; the slots only let their pending files go.
    slotPhoto1.drop();
    slotTwoCode.drop();
    slotPhoto2.drop();
}

// Also fills m_searchBoxes, through which searchValue and resetSearchPanel reach the boxes, and
// adds the panel's pickers to m_pickers. The order of the conditions table is the order on the
// panel.
void THR_Personfrm::buildSearchPanel()
{
    // The panel's boxes, from the table of conditions, above the base's "确定" and "取消".
    auto *conditionsPanel = new QWidget(pnlGongYChaX);
    conditionsPanel->setObjectName(QStringLiteral("pnlConditions"));
    auto *g = new QGridLayout(conditionsPanel);
    int row = 0;
    int col = 0;
    const int columns = 4; // label and box pairs per row
    // Carry a range from its lower end to its upper end across turns of the loop. rangeLayout is
    // not null while a lower end waits for its partner, so in the table an upper end has to come
    // after its own lower end and before the next one.
    QWidget *rangeStart = nullptr;
    QHBoxLayout *rangeLayout = nullptr;
    for (const staffsearch::Condition &c : staffsearch::conditions()) {
        const QString name = QString::fromLatin1(c.box);
        QWidget *box = nullptr;
        QWidget *cell = nullptr;
        switch (c.kind) {
        case staffsearch::Kind::DateFrom:
        case staffsearch::Kind::DateTo:
        case staffsearch::Kind::MonthDayFrom:
        case staffsearch::Kind::MonthDayTo: {
            auto *d = new common::DatePicker(conditionsPanel);
            // The tick decides whether the date takes part: searchValue gives an empty value for
            // an unticked one, whatever date it shows.
            d->setShowCheckBox(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            box = d;
            break;
        }
        case staffsearch::Kind::AtLeast:
        case staffsearch::Kind::AtMost: {
            auto *n = new QDoubleSpinBox(conditionsPanel);
            n->setRange(0, 999);
            n->setDecimals(1);
            box = n;
            break;
        }
        case staffsearch::Kind::List:
        case staffsearch::Kind::Employment:
        case staffsearch::Kind::Blacklist: {
            auto *list = new QComboBox(conditionsPanel);
            fillCodes(list, staffsearch::entries(c));
            box = list;
            break;
        }
        case staffsearch::Kind::Ticked:
            // A tick box carries its label itself, which is why no separate label is placed for
            // this kind further down.
            box = new QCheckBox(QString::fromUtf8(c.label), conditionsPanel);
            break;
        case staffsearch::Kind::Code: {
            auto *code = new QLineEdit(conditionsPanel);
            box = code;
            auto *w = new QWidget(conditionsPanel);
            auto *h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            code->setMaximumWidth(70);
            auto *pick = new QToolButton(w);
            pick->setObjectName(QStringLiteral("btn") + name);
            pick->setText(QStringLiteral("..."));
            auto *nameBox = new QLineEdit(w);
            // The name box is called after the code box, for example edtQSF and edtQSFName.
            // choose() finds it by this name.
            nameBox->setObjectName(name + QStringLiteral("Name"));
            nameBox->setReadOnly(true);
            h->addWidget(code);
            h->addWidget(pick);
            h->addWidget(nameBox, 1);
            cell = w;
            // Connects the button by matching the condition's box name with a picker's target, so
            // a new Code condition needs an entry in kSearchPickers for its button to do
            // something.
            for (const PickerSpec &spec : kSearchPickers) {
                if (qstrcmp(spec.target, c.box) != 0)
                    continue;
                auto p = makePicker(spec, true);
                // The specs of the panel leave the name target empty, as the name box is made
                // here; without this line choose() would set the code and not show its name.
                p->nameTarget = nameBox->objectName();
                p->code = code;
                p->button = pick;
                m_pickers << p;
                connect(pick, &QToolButton::clicked, this, [this, p] { choose(*p); });
                // Registered with the conditions' boxes so that resetSearchPanel clears the name
                // along with the code.
                m_searchBoxes.insert(nameBox->objectName(), nameBox);
            }
            break;
        }
        case staffsearch::Kind::Equals:
        case staffsearch::Kind::BeginsWith:
            box = new QLineEdit(conditionsPanel);
            break;
        }
        box->setObjectName(name);
        // The same name is the key by which staffsearch::build asks for the value, through the
        // callback given in RunSearch.
        m_searchBoxes.insert(name, box);
        // The upper end of a range shares the lower end's cell.
        const bool upper = c.kind == staffsearch::Kind::DateTo || c.kind == staffsearch::Kind::MonthDayTo
                           || c.kind == staffsearch::Kind::AtMost;
        // An upper end with an open lower end joins that cell, and its label becomes the text
        // between the two boxes. Without an open lower end it falls through and gets a cell of its
        // own.
        if (upper && rangeLayout) {
            rangeLayout->addWidget(new QLabel(QString::fromUtf8(c.label), rangeStart));
            box->setParent(rangeStart);
            rangeLayout->addWidget(box);
            // Closes the range, so a later upper end cannot slip into this cell. The continue then
            // skips the grid placement, since the cell was placed with the lower end.
            rangeLayout = nullptr;
            continue;
        }
        const bool lower = c.kind == staffsearch::Kind::DateFrom || c.kind == staffsearch::Kind::MonthDayFrom
                           || c.kind == staffsearch::Kind::AtLeast;
        // The box moves into a small row widget, and that widget becomes the grid cell, leaving
        // room for the upper end beside it.
        if (lower) {
            rangeStart = new QWidget(conditionsPanel);
            rangeLayout = new QHBoxLayout(rangeStart);
            rangeLayout->setContentsMargins(0, 0, 0, 0);
            box->setParent(rangeStart);
            rangeLayout->addWidget(box);
            cell = rangeStart;
        }
        if (!cell)
            cell = box;
        if (c.kind != staffsearch::Kind::Ticked)
            g->addWidget(new QLabel(QString::fromUtf8(c.label), conditionsPanel), row, col * 2);
        // Each condition takes two grid columns, label then box: for col 3 the label is in grid
        // column 6 and the box in 7, after which the next condition starts a new row.
        g->addWidget(cell, row, col * 2 + 1);
        if (++col == columns) {
            col = 0;
            ++row;
        }
    }
    btn1 = new QPushButton(QStringLiteral("清空条件"), pnlGongYChaX);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    // Relies on the base giving the panel a QVBoxLayout; with another layout the cast would yield
    // null and the next lines would fail.
    auto *panelLayout = qobject_cast<QVBoxLayout *>(pnlGongYChaX->layout());
    // Positions 0 and 1 put the conditions and the clear button above what the base has already
    // placed in the panel.
    panelLayout->insertWidget(0, conditionsPanel);
    panelLayout->insertWidget(1, btn1, 0, Qt::AlignLeft);
    // The panel has grown by the boxes added above, so its size is taken again from its content.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint());
}

// Returns null for a name that is not on the panel.
QWidget *THR_Personfrm::searchBox(const QString &name) const
{
    return m_searchBoxes.value(name);
}

// Searches the pickers of the record and of the panel together; their targets differ, since the
// panel's begin with "edtQ". Returns null when there is no such picker. saveChecks uses it to put
// the focus on the box that needs a choice.
QLineEdit *THR_Personfrm::codeEdit(const QString &name) const
{
    for (const auto &p : m_pickers)
        if (p->target == name)
            return p->code;
    return nullptr;
}

// The value's type follows the kind of box: date, number, the code behind a list entry, true or
// false, or text. An unticked date and an unknown name both give an empty QVariant. The text is
// returned as typed, untrimmed.
QVariant THR_Personfrm::searchValue(const QString &name) const
{
    QWidget *box = searchBox(name);
    if (auto *d = qobject_cast<common::DatePicker *>(box))
        return d->isChecked() ? QVariant(d->date()) : QVariant();
    if (auto *n = qobject_cast<QDoubleSpinBox *>(box))
        return n->value();
    if (auto *list = qobject_cast<QComboBox *>(box))
        return list->currentData();
    if (auto *c = qobject_cast<QCheckBox *>(box))
        return c->isChecked();
    if (auto *e = qobject_cast<QLineEdit *>(box))
        return e->text();
    return {};
}

// Serves the opening of the window and the clear button. On opening the dates are set to today and
// two lists get their starting choice; the button leaves the dates as they stand and just unticks
// them.
void THR_Personfrm::resetSearchPanel(bool opening)
{
    for (QWidget *box : std::as_const(m_searchBoxes)) {
        if (auto *d = qobject_cast<common::DatePicker *>(box)) {
            if (opening)
                d->setDate(QDate::currentDate());
            // Comes after setDate, so the box ends unticked whatever setting a date does to the
            // tick.
            d->setChecked(false);
        } else if (auto *n = qobject_cast<QDoubleSpinBox *>(box)) {
            n->setValue(0);
        } else if (auto *list = qobject_cast<QComboBox *>(box)) {
            // The first entry of each list is its cleared state, so staffsearch::entries has to
            // keep that entry in front.
            list->setCurrentIndex(0);
        } else if (auto *c = qobject_cast<QCheckBox *>(box)) {
            c->setChecked(false);
        } else if (auto *e = qobject_cast<QLineEdit *>(box)) {
            e->clear();
        }
    }
    if (opening) {
        // The list starts with the employed staff that are not blacklisted.
        for (const char *name : {"cbxQZaiZhi", "cbxQBlacklist"}) {
            auto *list = qobject_cast<QComboBox *>(searchBox(QString::fromLatin1(name)));
            // Chosen by position, so the second entry of both lists decides what the window first
            // shows. Reordering the entries in staffsearch would change the opening list without
            // an error.
            list->setCurrentIndex(1);
        }
    }
}

// Clears the conditions and leaves the list as it is; the next search uses the cleared values.
void THR_Personfrm::btn1Click()
{
    resetSearchPanel(false);
}

// Hooks this window to the employee dataset before it is first opened, so the handlers are in
// place for the search in FormFirstShow.
void THR_Personfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    // The flag is turned off while code here reopens, adds, edits or deletes. Row changes caused
    // by that do not reload hobbies and pictures; the code loads them once itself when it is done.
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] {
        if (m_scrollAttached)
            MainDataAfterScroll();
    });
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        // The old value must be read before the next line overwrites it: reaching Browse means the
        // end of an edit only if the dataset was editing before.
        const bool wasEditing = m_wasEditing;
        m_wasEditing = MainData->isEditing();
        // Edit is handled here, while a new row is handled by the new-row handler set above.
        // Browse after an edit counts as a cancel unless m_saving is set; actSaveExecute then
        // calls afterEditEnded itself, once the save is complete.
        if (state == common::DataSet::State::Edit)
            MainDataAfterEdit();
        else if (state == common::DataSet::State::Browse && wasEditing && !m_saving)
            afterEditEnded(); // cancelled (the save ends its own edit)
        // Ticks may be changed only during an edit, so the hobby lists follow the state of the
        // employee row.
        for (QListWidget *list : pgcHobby->findChildren<QListWidget *>())
            list->setEnabled(MainData->isEditing());
    });
}

void THR_Personfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // Set after the base's own showing steps, so the search action ends up visible.
    SetActionVisible(actQuery, true);
}

// The order matters. The tree and the panel's starting values feed the first search, the lookups
// must fill their boxes before those are bound, and the picture dataset must be open before the
// résumé is bound to it.
void THR_Personfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // A failed read is logged and ends this block, but the window still opens. Whatever was loaded
    // before the error stays usable.
    try {
        qrySec->open();
        buildTree();
        resetSearchPanel(true);
        qryCertificate->open();
        qryMinZu->open();
        for (int i = 0; i < qryCertificate->rowCount(); ++i)
            cbxCertificate->addItem(qryCertificate->row(i).text(QStringLiteral("Certificate_Nm")),
                                    qryCertificate->row(i).text(QStringLiteral("Certificate_ID")));
        for (int i = 0; i < qryMinZu->rowCount(); ++i)
            cbxMZ->addItem(qryMinZu->row(i).text(QStringLiteral("MZ_Name")), qryMinZu->row(i).text(QStringLiteral("MZ_Code")));
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "the departments or lookups were not read:" << e.technical();
    }
    // Runs before m_binder exists, so it fills the list and leaves out hobbies and pictures; the
    // call at the end of this method loads them. Being quiet, it logs a failure without a message
    // box.
    RunSearch(true);

    // The list and the record.
    for (const auto &[field, label] : kListColumns)
        MainData->field(QString::fromLatin1(field)).setLabel(QString::fromUtf8(label));
    // From here on a non-null m_binder also means that the record page is ready;
    // MainDataAfterScroll and RunSearch test it for that.
    m_binder = new common::FieldBinder(MainData, this);
    m_binder->bind(DataGridDBTableView2);
    DataGridDBTableView2->addSummary(kPnl, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // Ties each edit to its column. Some names differ, for example edtZJHM shows IDNumber.
    const std::pair<QLineEdit *, const char *> edits[] = {
        {edtCreateDateTime, "CreateDateTime"}, {edtCreateUser, "CreateUser"}, {edtPnl, "pnl"}, {edtPname, "pname"},
        {edtZJHM, "IDNumber"}, {edtHJAddress, "HJAddress"}, {edtXJAddress, "XJAddress"}, {edtMobile, "Mobile"},
        {edtDianHua, "DianHua"}, {edtDHFenJi, "DHFenJi"}, {edtQQ, "QQ"}, {edtMemo1, "Memo1"}, {edtMemo2, "Memo2"},
        {edtHtCode, "htCode"}, {edtDormCode, "DormCode"}, {edtDormBedCode, "DormBedCode"},
        {edtKQCardNumber, "KQCardNumber"}, {edtDidate, "didate"}, {edtDiName, "diName"}, {edtJJLLRXM, "JJLLRXM"},
        {edtJJLLRGX, "JJLLRGX"}, {edtJJLLRDH, "JJLLRDH"}, {edtJJLLRDZ, "JJLLRDZ"}, {edtSG, "SG"}, {edtTZ, "TZ"},
        {edtChuanZhen, "ChuanZhen"}, {edtCZFenJi, "CZFenJi"}, {edtEmail, "Email"},
        {edtHealthCardNumber, "HealthCardNumber"}, {edtWeiBo, "WeiBo"}, {edtWeiXin, "WeiXin"}, {edtChePai, "ChePai"},
        {edtBankCardCode, "BankCardCode"},
    };
    for (const auto &[edit, field] : edits)
        m_binder->bind(edit, QString::fromLatin1(field));
    const std::pair<QComboBox *, const char *> combos[] = {
        {cbxCertificate, "Certificate_ID"}, {cbxSex, "Sex"}, {cbxMZ, "MZ_Code"}, {cbxMarital, "MaritalStatus"},
        {cbxXZ, "XZ"}, {cbxSX, "SX"}, {cbxXX, "XX"}, {cbxPolitics, "PoliticsStatus"}, {cbxEducation, "Education_ID"},
    };
    for (const auto &[box, field] : combos)
        m_binder->bind(box, QString::fromLatin1(field));
    const std::pair<QDateEdit *, const char *> dates[] = {
        {dtpBirthday, "Birthday"}, {dtpEntryDate, "EntryDate"}, {dtpHtBegDate, "htBegDate"}, {dtpHtEndDate, "htEndDate"},
    };
    for (const auto &[box, field] : dates)
        m_binder->bind(box, QString::fromLatin1(field), common::FieldBinder::AllowUnset);
    const std::pair<QCheckBox *, const char *> checks[] = {
        {ckBlacklist, "isBlacklist"}, {ckConsultant, "isConsultant"}, {ckTrainer, "isTrainer"},
        {ckSale, "isSale"},           {ckPeiL, "isPeiL"},             {ckBuyer, "isBuyer"},
    };
    for (const auto &[box, field] : checks)
        m_binder->bind(box, QString::fromLatin1(field));
    for (const auto &p : std::as_const(m_pickers)) {
        // The panel's pickers hold search conditions and must not be tied to the employee row.
        if (p->onPanel)
            continue;
        m_binder->bind(p->code, p->target);
        // Keeps the code from being typed by hand. The choice goes through choose(), which writes
        // code and name together, so a code without its matching name cannot be entered here.
        MainData->field(p->target).setReadOnly(true);
        // Found by the object name that pickerRow gave it.
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("edt") + p->nameTarget))
            m_binder->bind(name, p->nameTarget);
    }
    // Read-only on the page: the registration, the leaving and the blacklist flag.
    for (const char *field : {"CreateDateTime", "CreateUser", "didate", "diName", "isBlacklist"})
        MainData->field(QString::fromLatin1(field)).setReadOnly(true);
    // Gives qryImg its statement and opens it, so the JianLi column is there when the résumé box
    // is bound just below.
    LoadPersonImages();
    m_imgBinder = new common::FieldBinder(qryImg, this);
    m_imgBinder->bind(memJianLi, QStringLiteral("JianLi"));

    // The scan button works only at a workstation whose local settings turn the card reader on
    // with 'y'.
    btnSMZJ->setEnabled(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isCardInterFace")) == u"y");
    pgcDetail->setCurrentIndex(0);
    // First full load of the current employee's hobbies, now that m_binder is set.
    MainDataAfterScroll();
}

void THR_Personfrm::buildTree()
{
    departmenttree::fill(tvSec, *qrySec);
}

QString THR_Personfrm::chosenSecCode() const
{
    // The root (no parent) lists every department.
    return departmenttree::chosenCode(tvSec);
}

// Rebuilds the list from the tree and the panel. Returns false when an edit is open, which a new
// query would throw away, and when the query fails; quiet suppresses the message box but not the
// log entry.
bool THR_Personfrm::RunSearch(bool quiet)
{
    if (MainData->isEditing())
        return false;
    const db::Database &db = common::PubDM->AdoConn;
    QStringList listed;
    for (const auto &[field, label] : kListColumns)
        listed << QString::fromLatin1(field);
    // Opening may move the current row, and each move would otherwise start its own round of hobby
    // and picture queries.
    m_scrollAttached = false;
    bool ok = true;
    try {
        // The builder gets a callback instead of the values, so it asks for a box by name when a
        // condition needs it. The listed columns go in as well, so that the result starts with
        // them in grid order.
        const staffsearch::Statement s =
            staffsearch::build(db, chosenSecCode(), [this](const QString &box) { return searchValue(box); }, listed);
        MainData->setQuery(db, s.sql, s.params);
        // Names the table and key that a later post or delete writes to, since the search
        // statement itself may join several tables.
        MainData->setUpdateTable(QStringLiteral("HR_Personnel"), {kPnl});
        MainData->open();
        // Only the list's columns show in the grid, in the list's order (the search gives them first).
        for (int i = 0; i < MainData->fieldCount(); ++i)
            MainData->field(i).setVisible(listed.contains(MainData->field(i).name(), Qt::CaseInsensitive));
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "the staff search failed:" << e.technical();
        if (!quiet)
            ShowErrorBox(QStringLiteral("查询失败!"));
        ok = false;
    }
    // Reattached after a failure too, then a single load is done by hand for the row now current.
    m_scrollAttached = true;
    if (m_binder)
        MainDataAfterScroll();
    return ok;
}

// A click in the tree searches with the panel's conditions as they stand. It is quiet, so a
// failure goes to the log only.
void THR_Personfrm::tvChange()
{
    RunSearch(true);
}

void THR_Personfrm::actQueryExecute()
{
    if (MainData->isEditing())
        return;
    TBase_WorkFrm::actQueryExecute();
}

// The base handles the panel's confirmation first. This search was asked for by the user, so a
// failure is shown in a box.
void THR_Personfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunSearch(false);
}

// Loads what belongs to the current employee but is not in his row. A failed read is logged and
// not passed on, so browsing the list goes on.
void THR_Personfrm::MainDataAfterScroll()
{
    if (!m_binder)
        return;
    try {
        BuildHobbyTabs();
        LoadPersonImages();
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "the employee's hobbies or pictures were not read:" << e.technical();
    }
}

// Points qryImg at the current employee and shows his pictures. Discards unsaved changes of the
// photo row, so it must run before beginPhotoEdit, not after it.
void THR_Personfrm::LoadPersonImages()
{
    // Browsing never writes: an employee without a photo row gets one from his save.
    if (qryImg->isEditing())
        qryImg->cancel();
    // Stays read-only until beginPhotoEdit opens the row for an edit.
    qryImg->setReadOnly(true);
    qryImg->setQuery(common::PubDM->AdoConn,
                     QStringLiteral("SELECT pnl, Photo1, Photo2, TwoCode, JianLi FROM HR_Photo WHERE pnl = ?"),
                     {MainData->current().text(kPnl).trimmed()});
    qryImg->setUpdateTable(QStringLiteral("HR_Photo"), {kPnl});
    // Declared as blobs before opening, so the picture columns are handled as binary data whatever
    // type the query reports.
    for (const char *column : {"Photo1", "Photo2", "TwoCode"})
        qryImg->addField(QString::fromLatin1(column), common::FieldKind::Blob);
    qryImg->open();
    const common::Record r = qryImg->current();
    slotPhoto1.showStored(r.value(QStringLiteral("Photo1")).toByteArray());
    slotPhoto2.showStored(r.value(QStringLiteral("Photo2")).toByteArray());
    slotTwoCode.showStored(r.value(QStringLiteral("TwoCode")).toByteArray());
}

// Throws away the tabs and builds them again from the database for the current employee; ticks not
// yet saved are lost, so during an edit it runs just once, at the insert, before the user can tick
// anything.
void THR_Personfrm::BuildHobbyTabs()
{
    while (pgcHobby->count() > 0) {
        QWidget *page = pgcHobby->widget(0);
        // removeTab only takes the page out of the tab widget and does not delete it, so the page
        // is deleted by hand; otherwise old lists would pile up with each employee viewed and
        // findChildren would still find them.
        pgcHobby->removeTab(0);
        delete page;
    }
    QSqlQuery types = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT AiHaoTypeCode, AiHaoTypeName FROM Sys_AiHaoType"
                       " WHERE COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, AiHaoTypeCode"));
    // The types are read to the end before the hobby queries start, so two results are not walked
    // through at the same time on one connection.
    QList<std::pair<QString, QString>> list;
    while (types.next())
        list.append({db::value::trimmed(types.value(0)), db::value::trimmed(types.value(1))});
    for (const auto &[code, name] : list)
        LoadPersonHobbies(code, name);
    if (pgcHobby->count() > 0)
        pgcHobby->setCurrentIndex(0);
}

// Adds one tab: the hobbies of this type that may be chosen, with those the employee holds ticked.
// It reads the held codes into a set first and then looks each listed hobby up in it.
void THR_Personfrm::LoadPersonHobbies(const QString &typeCode, const QString &typeName)
{
    const db::Database &db = common::PubDM->AdoConn;
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("ckLst") + typeCode);
    // Read back by writeHobbies, which needs the type's code while the tab shows its name.
    list->setProperty("typeCode", typeCode);
    // Four columns of check boxes.
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setGridSize(QSize(160, 24));
    // The lists are new each time and miss earlier state changes, so the current state is applied
    // here.
    list->setEnabled(MainData->isEditing());
    QSet<QString> ticked;
    QSqlQuery held = db.run(QStringLiteral("SELECT AiHaoCode FROM HR_AiHao WHERE pnl = ? AND AiHaoTypeCode = ?"),
                            {MainData->current().text(kPnl).trimmed(), typeCode});
    while (held.next())
        ticked.insert(db::value::trimmed(held.value(0)));
    // Hobbies marked as stopped are not listed, so they cannot be among the ticked ones that
    // writeHobbies collects.
    QSqlQuery items = db.run(QStringLiteral("SELECT AiHaoCode, AiHaoName FROM Sys_AiHao"
                                            " WHERE AiHaoTypeCode = ? AND COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, AiHaoCode"),
                             {typeCode});
    while (items.next()) {
        const QString code = db::value::trimmed(items.value(0));
        // The item text carries the code as well: "03", the separator and the name form one
        // string, and writeHobbies takes the part before the first separator, "03", back out.
        auto *item = new QListWidgetItem(code + kItemSeparator + db::value::trimmed(items.value(1)), list);
        // Leaves out the selectable flag, so an item can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(code) ? Qt::Checked : Qt::Unchecked);
    }
    pgcHobby->addTab(list, typeName);
}

// Works on the tab in front; the other types keep their ticks. Without tabs currentWidget() is
// null and nothing happens.
void THR_Personfrm::tickAll(bool ticked)
{
    auto *list = qobject_cast<QListWidget *>(pgcHobby->currentWidget());
    if (!list || !MainData->isEditing())
        return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void THR_Personfrm::N1Click() { tickAll(true); }
void THR_Personfrm::N2Click() { tickAll(false); }

// Goes back to the first tab, so a record opens at the basic data whichever tab was used last.
void THR_Personfrm::showDetail()
{
    pnlDetail->show();
    pgcDetail->setCurrentIndex(0);
}

void THR_Personfrm::DataGridDBTableView2DblClick()
{
    showDetail();
}

// Leaving the page during an edit discards the edit, provided the user has the cancel action; then
// the list is shown alone.
void THR_Personfrm::btnBackClick()
{
    if (actCancel->isVisible() && MainData->isEditing())
        actCancelExecute();
    pnlDetail->hide();
}

void THR_Personfrm::dsActiveStateChange()
{
    // The page's actions follow the employee list, whichever of its boxes has the focus.
    const bool editing = MainData->isEditing();
    // Actions that need a settled row are off during an edit; cancel and save below are the exact
    // opposite.
    for (QAction *a : {actInset, actEdit, actDelete, actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint})
        a->setEnabled(!editing);
    actCancel->setEnabled(editing);
    actSave->setEnabled(editing);
}

void THR_Personfrm::actInsetExecute()
{
    // The toolbar works on the employee list alone; with the tree focused it does nothing.
    if (tvSec->hasFocus() || MainData->isEditing() || !MainData->isActive())
        return;
    // Set before append(), so the move to the new row does not trigger a load; MainDataAfterInsert
    // does that at the right moment. afterEditEnded turns it on again after a save or cancel.
    m_scrollAttached = false;
    // The dataset is kept read-only between edits; actCancelExecute and afterEditEnded put this
    // back.
    MainData->setReadOnly(false);
    MainData->append();
    WriteLog(windowTitle(), QStringLiteral("3"), QString());
}

// Fills in a new employee's starting values. The staff number must be set before the pictures are
// read, because they are looked up by it, and beginPhotoEdit must follow that read, because the
// read cancels an open photo edit.
void THR_Personfrm::MainDataAfterInsert(common::DataSet &ds)
{
    showDetail();
    const QTreeWidgetItem *node = tvSec->currentItem();
    // The second data role is empty for the root, which stands for the whole house and not for a
    // department; in that case the user has to choose one.
    if (node && !node->data(0, Qt::UserRole + 1).toString().isEmpty()) {
        ds.setValue(QStringLiteral("secCode"), node->data(0, Qt::UserRole).toString());
        ds.setValue(QStringLiteral("secName"), node->text(0));
    }
    // A failure here does not stop the insert.
    try {
        ds.setValue(kPnl, GetBillNo(QStringLiteral("HR")));
    } catch (const db::DbError &e) {
        // The save draws a number for an empty staff number.
        qCWarning(lcPerson).noquote() << "no staff number drawn at the insert:" << e.technical();
    }
    for (const char *field : {"pname", "IDNumber", "Sex", "SexName", "QY_Code", "HJAddress", "DianHua", "Mobile", "didate"})
        ds.setValue(QString::fromLatin1(field), QVariant());
    // Codes that the record starts with; the country needs its name set beside the code, since the
    // page shows both and only choose() would otherwise fill the name.
    ds.setValue(QStringLiteral("Certificate_ID"), QStringLiteral("1"));
    ds.setValue(QStringLiteral("Country_ID"), QStringLiteral("CN"));
    ds.setValue(QStringLiteral("Country_Nm"), QStringLiteral("中国"));
    ds.setValue(QStringLiteral("XJCountry_ID"), QStringLiteral("CN"));
    ds.setValue(QStringLiteral("MZ_Code"), QStringLiteral("01"));
    // Set in code because the page keeps both registration fields read-only.
    ds.setValue(QStringLiteral("CreateUser"), common::PubDM->qryLogin->current().text(QStringLiteral("SU_ID")).trimmed());
    ds.setValue(QStringLiteral("CreateDateTime"), QDateTime::currentDateTime());
    ds.setValue(QStringLiteral("EntryDate"), QDate::currentDate());
    for (const char *flag : {"isConsultant", "isTrainer", "isBlacklist"})
        ds.setValue(QString::fromLatin1(flag), QStringLiteral("n"));
    // Done by hand because the scroll handler is detached. It clears away the ticks and pictures
    // of the employee shown before.
    try {
        BuildHobbyTabs();
        LoadPersonImages();
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "the new employee's hobbies or pictures were not read:" << e.technical();
    }
    beginPhotoEdit();
    edtPname->setFocus();
}

// Only starts the edit: edit() changes the dataset's state, and the state handler from FormCreate
// then calls MainDataAfterEdit, which opens the page and the photo row.
void THR_Personfrm::actEditExecute()
{
    if (tvSec->hasFocus() || MainData->isEditing())
        return;
    if (!MainData->isActive() || MainData->isEmpty()) {
        ShowInfoBox(QStringLiteral("没有可编辑数据!"));
        return;
    }
    m_scrollAttached = false;
    MainData->setReadOnly(false);
    MainData->edit();
    WriteLog(windowTitle(), QStringLiteral("4"), QString());
}

void THR_Personfrm::actCancelExecute()
{
    pnlGongYChaX->hide();
    if (MainData->isEditing())
        MainData->cancel(); // afterEditEnded reloads the record's hobbies and pictures
    // Runs outside the condition, so the dataset is read-only again even if no edit was open.
    MainData->setReadOnly(true);
}

// Asks first, then deletes through the base's transaction helper. DeleteInTransaction holds the
// checks and removes the rows that depend on the employee.
void THR_Personfrm::actDeleteExecute()
{
    if (tvSec->hasFocus() || MainData->isEditing())
        return;
    if (!MainData->isActive() || MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否删除此数据？")))
        return;
    // Deleting moves the current row; the load for the employee who follows is done once at the
    // end.
    m_scrollAttached = false;
    MainData->setReadOnly(false);
    try {
        if (removeInTransaction(*MainData))
            WriteLog(windowTitle(), QStringLiteral("5"), QString());
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "deleting the employee failed:" << e.technical();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
    // This and the two lines below run after success, refusal and error alike, so the window is
    // back in its browsing state in each case.
    MainData->setReadOnly(true);
    m_scrollAttached = true;
    MainDataAfterScroll();
}

// Returning false keeps the employee, after a message has told the user why; true lets the delete
// of his row go ahead.
bool THR_Personfrm::DeleteInTransaction(common::DataSet &ds)
{
    const db::Database &db = ds.database();
    const QString pnl = ds.current().text(kPnl).trimmed();
    // A sparring partner held by an open bill, and every list that names him, keep him.
    if (db.hasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ? AND plStatus = 'ZY'"), {pnl})) {
        ShowErrorBox(QStringLiteral("[") + pnl + QStringLiteral("]在【开单】已使用,请查证!"));
        return false;
    }
    // refuseUsedCode gives true when the number is in use somewhere, which here means the delete
    // must stop.
    if (!codeusage::refuseUsedCode(db, pnl, db::codeusage::usagesOf(QStringLiteral("Employee"))))
        return false;
    // Comes last, after both checks, so a refused employee keeps his hobbies and pictures.
    db::staff::deleteHobbiesAndPhoto(db, pnl);
    return true;
}

// Reached through the state change when an existing row goes into edit, not for a new one. The
// lock on the staff number lasts until afterEditEnded lifts it.
void THR_Personfrm::MainDataAfterEdit()
{
    showDetail();
    // A saved employee keeps his number: the documents, cards and lines that name him would
    // lose him otherwise.
    MainData->field(kPnl).setReadOnly(true);
    beginPhotoEdit();
}

void THR_Personfrm::beginPhotoEdit()
{
    // The résumé and the pictures are edited with the employee and stored by his save.
    if (!qryImg->isActive() || qryImg->isEditing())
        return;
    qryImg->setReadOnly(false);
    // An employee without a photo row gets one appended, with his number as the key; otherwise the
    // existing row is edited.
    if (qryImg->isEmpty()) {
        qryImg->append();
        qryImg->setValue(kPnl, MainData->current().text(kPnl).trimmed());
    } else {
        qryImg->edit();
    }
    // Covers lists built before the employee row went into edit, so they can be ticked now.
    for (QListWidget *list : pgcHobby->findChildren<QListWidget *>())
        list->setEnabled(true);
}

// Common end of a cancel and of a save: locks the dataset, attaches the scroll handler again and
// reloads hobbies and pictures from the database, so the page shows what is stored.
void THR_Personfrm::afterEditEnded()
{
    MainData->setReadOnly(true);
    // Lifts the lock set for an edit, so the number can be typed when the next employee is added.
    MainData->field(kPnl).setReadOnly(false);
    m_scrollAttached = true;
    MainDataAfterScroll();
}

// Checks the typed row before anything is written and returns false after a message, with the
// focus on the box to correct. Drawing or looking up a number can throw a DbError, so it is called
// inside the try block of the save.
bool THR_Personfrm::saveChecks()
{
    common::DataSet &ds = *MainData;
    const auto refuse = [](QWidget *focus, const QString &text) {
        ShowInfoBox(text);
        focus->setFocus();
        return false;
    };
    if (ds.current().text(QStringLiteral("pname")).trimmed().isEmpty())
        return refuse(edtPname, QStringLiteral("请输入员工姓名!"));
    // Covers a failed draw at the insert and a number the user has cleared. It comes before the
    // duplicate check, so a drawn number is checked as well.
    if (ds.current().text(kPnl).trimmed().isEmpty())
        ds.setValue(kPnl, GetBillNo(QStringLiteral("HR")));
    const QString pnl = ds.current().text(kPnl).trimmed();
    // A new row must find no employee with its number. An edited row leaves out its own stored
    // number: with the number unchanged the condition asks for pnl = X and pnl <> X, which no row
    // meets, so it does not collide with itself.
    const bool taken = ds.state() == common::DataSet::State::Insert
                           ? SQLHasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ?"), {pnl})
                           : SQLHasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ? AND pnl <> ?"),
                                        {pnl, db::value::trimmed(ds.oldValue(kPnl))});
    if (taken)
        return refuse(edtPnl, QStringLiteral("工号已存在,请重新输入!"));
    if (ds.current().text(QStringLiteral("secCode")).trimmed().isEmpty())
        return refuse(codeEdit(QStringLiteral("secCode")), QStringLiteral("请选择部门名称!"));
    if (ds.current().text(QStringLiteral("pnlTypeCode")).trimmed().isEmpty())
        return refuse(codeEdit(QStringLiteral("pnlTypeCode")), QStringLiteral("请选择员工类别!"));
    const QString mobile = ds.current().text(QStringLiteral("Mobile")).trimmed();
    // An empty number is allowed; a filled one must have exactly 11 characters, so 10 or 12 are
    // refused. Whether they are digits is not checked here.
    if (!mobile.isEmpty() && mobile.size() != 11) {
        refuse(edtMobile, QStringLiteral("请输入正确的手机号!"));
        // Selects the whole text after refuse() has moved the focus, so typing replaces the
        // number.
        edtMobile->selectAll();
        return false;
    }
    return true;
}

// Collects the ticks of the tabs as pairs of type and hobby code and hands them over in one list.
// The old number goes along with the new one, so the rows stored under it can be found.
void THR_Personfrm::writeHobbies(const QString &pnl, const QString &oldPnl)
{
    QList<db::staff::Hobby> ticked;
    for (int t = 0; t < pgcHobby->count(); ++t) {
        auto *list = qobject_cast<QListWidget *>(pgcHobby->widget(t));
        if (!list)
            continue;
        const QString typeCode = list->property("typeCode").toString();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            // Takes the text before the first separator, which is the code put there by
            // LoadPersonHobbies.
            if (item->checkState() == Qt::Checked)
                ticked << db::staff::Hobby{typeCode, item->text().section(kItemSeparator, 0, 0)};
        }
    }
    db::staff::writeHobbies(common::PubDM->AdoConn, pnl, oldPnl, ticked);
}

// Checks, then writes the photo row, the hobbies and the employee row as one unit. Ends in one of
// four ways: refused by a check, changed at another desk, failed with the rows still in edit, or
// saved and reloaded.
void THR_Personfrm::actSaveExecute()
{
    if (!MainData->isEditing())
        return;
    // Read before the post, while the dataset still knows the stored value.
    const QString oldPnl = db::value::trimmed(MainData->oldValue(kPnl));
    bool saved = false;
    // Tells the state handler that a return to Browse is not a cancel. It has to be cleared on
    // each way out, or the next real cancel would not reload the page.
    m_saving = true;
    try {
        if (!saveChecks()) {
            m_saving = false;
            return;
        }
        const QString pnl = MainData->current().text(kPnl).trimmed();
        // Declared inside the try block, so an exception destroys it before the handlers below run
        // and show their message boxes.
        db::Transaction tx(common::PubDM->AdoConn);
        // 1. The photo row with the pictures chosen since they were shown; 2. the hobbies;
        // 3. the employee row; then the commit. Each write runs inside the one before it, so a
        // failure anywhere leaves every row in edit with what was typed.
        beginPhotoEdit();
        // Still not in edit means the photo query was not open. Throwing here stops the save
        // before the first write.
        if (!qryImg->isEditing())
            throw db::QueryError(QStringLiteral("the photo row of %1 is not open").arg(pnl));
        // Set again because the number of a new employee may have been typed or drawn after the
        // photo row was appended with an earlier one.
        qryImg->setValue(kPnl, pnl);
        const std::pair<PictureSlot *, const char *> pictures[] = {
            {&slotPhoto1, "Photo1"}, {&slotTwoCode, "TwoCode"}, {&slotPhoto2, "Photo2"}};
        // Only pictures with a newly chosen file are written. Untouched ones keep their column,
        // and a deleted one was already set to null by deletePicture.
        for (const auto &[slot, column] : pictures)
            if (slot->hasPending())
                qryImg->setValue(QString::fromLatin1(column), slot->pending());
        qryImg->post([&](common::DataSet &) {
            writeHobbies(pnl, oldPnl);
            // The commit runs in the innermost callback, after the three writes. A false result is
            // turned into an exception, because returning normally would let the outer post take
            // the photo row as saved.
            if (!MainData->post([&](common::DataSet &) { tx.commit(); }))
                throw db::QueryError(QStringLiteral("the employee row was refused"));
        });
        saved = true;
    } catch (const common::RowChangedError &e) {
        // Another desk saved this employee (or his pictures) since the list was read.
        if (qryImg->isEditing())
            qryImg->cancel();
        // Must be cleared before the next line: with the flag set, the state handler would ignore
        // the cancel made there, and the stale hobbies and pictures would stay on the page.
        m_saving = false;
        RowChangedElsewhere(*MainData, e); // its cancel reloads the hobbies and pictures
        dsActiveStateChange();
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "saving the employee failed:" << e.technical();
    }
    m_saving = false;
    // Brings the toolbar in line with the outcome: back to browsing after a save, still editing
    // after a failure.
    dsActiveStateChange();
    // The rows are left in edit, so the user can correct the entry or save again.
    if (!saved) {
        ShowErrorBox(QStringLiteral("保存失败!"));
        return;
    }
    const QString pnl = MainData->current().text(kPnl).trimmed();
    // Done only after the commit, so a failed save keeps the chosen files pending for the next
    // try.
    for (PictureSlot *slot : {&slotPhoto1, &slotTwoCode, &slotPhoto2})
        slot->stored();
    qryImg->setReadOnly(true);
    // Called by hand because m_saving kept the state handler from doing it.
    afterEditEnded();
    ShowInfoBox(QStringLiteral("保存成功,员工工号:") + pnl);
}

// Puts the current employee on the blacklist, directly in the database and not through the
// dataset. He must not be on it yet and must have a leaving date.
void THR_Personfrm::actShenHeExecute()
{
    if (MainData->isEditing() || !MainData->current().isValid())
        return;
    const common::Record r = MainData->current();
    const QString pnl = r.text(kPnl).trimmed();
    if (r.text(QStringLiteral("isBlacklist")).trimmed() == u"y") {
        ShowInfoBox(QStringLiteral("已经是黑名单员工!"));
        return;
    }
    if (r.isNull(QStringLiteral("didate"))) {
        ShowInfoBox(QStringLiteral("需先办理离职手续才能拉黑!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否把员工【") + pnl + QStringLiteral("】列入黑名单？")))
        return;
    try {
        // Only an employee who has left, also when another desk changed him since.
        if (db::staff::blacklist(common::PubDM->AdoConn, pnl)) {
            ShowInfoBox(QStringLiteral("执行成功!"));
            return;
        }
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "blacklisting failed:" << e.technical();
    }
    // Reached both when no row was changed and when the statement failed; the log entry is written
    // only in the second case.
    ShowErrorBox(QStringLiteral("执行失败!"));
}

// Counterpart of actShenHeExecute: takes the current employee off the blacklist, with the same
// guard, question and messages.
void THR_Personfrm::actFanShenExecute()
{
    if (MainData->isEditing() || !MainData->current().isValid())
        return;
    const common::Record r = MainData->current();
    const QString pnl = r.text(kPnl).trimmed();
    const QString flag = r.text(QStringLiteral("isBlacklist")).trimmed();
    // An empty flag counts as not blacklisted, the same as 'n'.
    if (flag.isEmpty() || flag == u"n") {
        ShowInfoBox(QStringLiteral("非黑名单员工!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否取消员工【") + pnl + QStringLiteral("】黑名单？")))
        return;
    try {
        if (db::staff::unblacklist(common::PubDM->AdoConn, pnl)) {
            ShowInfoBox(QStringLiteral("执行成功!"));
            return;
        }
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "removing from the blacklist failed:" << e.technical();
    }
    ShowErrorBox(QStringLiteral("执行失败!"));
}

// Shows the pick-list and puts the chosen code and name where the picker says: into the boxes of
// the search panel, or into the employee row, from where the binder shows them.
void THR_Personfrm::choose(const StaffPicker &p)
{
    // The record's pick-lists act only while the employee is added or edited.
    if (!p.onPanel && !MainData->isEditing())
        return;
    // Code of the level above, such as the province for a list of cities. With one, limitedSql
    // runs with the code bound to its "?"; if it is empty, or the picker has no limit, the full
    // list is offered.
    QString limit;
    if (!p.limitBy.isEmpty())
        limit = p.onPanel ? qobject_cast<QLineEdit *>(searchBox(p.limitBy))->text().trimmed()
                          : MainData->current().text(p.limitBy).trimmed();
    bool chosen = false;
    try {
        chosen = limit.isEmpty() ? SelectFromSQL(p.sql, p.labels, {0, 1})
                                 : SelectFromSQL(p.limitedSql, p.labels, {0, 1}, {limit});
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "the pick-list was not read:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
        return;
    }
    // The user closed the list without a choice; the earlier code and name stay.
    if (!chosen)
        return;
    // Column 0 is the code and column 1 the name, the order that the pick-list statements keep.
    const QString code = db::value::trimmed(SelectResult.value(0));
    const QString name = db::value::trimmed(SelectResult.value(1));
    if (p.onPanel) {
        p.code->setText(code);
        if (auto *nameBox = qobject_cast<QLineEdit *>(searchBox(p.nameTarget)))
            nameBox->setText(name);
        return;
    }
    // Written to the dataset and not to the edit, so the value is part of the row that the save
    // posts.
    MainData->setValue(p.target, code);
    if (!p.nameTarget.isEmpty())
        MainData->setValue(p.nameTarget, name);
}

// Draws a number on request. It does nothing outside an edit, for a saved employee, whose number
// is locked, or when the box already holds a number, so a drawn or typed one is not replaced.
void THR_Personfrm::edtPnlButtonClick()
{
    if (!MainData->isEditing() || MainData->field(kPnl).isReadOnly() || !edtPnl->text().trimmed().isEmpty())
        return;
    try {
        MainData->setValue(kPnl, GetBillNo(QStringLiteral("HR")));
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "no staff number drawn:" << e.technical();
        ShowErrorBox(QStringLiteral("取号失败!"));
    }
}

// Fills in the details that can be read from the identity number, depending on the certificate
// type. Without a usable reading or on a failed lookup the focus stays in the box, otherwise it
// goes on to the address.
void THR_Personfrm::edtZJHMKeyDown()
{
    if (!MainData->isEditing())
        return;
    try {
        // Takes the number from the box itself, so what has just been typed is used.
        const auto reading = common::idnumber::read(common::PubDM->AdoConn, MainData->current().text(QStringLiteral("Certificate_ID")),
                                                    edtZJHM->text());
        if (!reading)
            return;
        common::idnumber::apply(*MainData, *reading);
    } catch (const db::DbError &e) {
        qCWarning(lcPerson).noquote() << "the places of the identity number were not read:" << e.technical();
        return;
    }
    edtHJAddress->setFocus();
}

void THR_Personfrm::btnSMZJClick()
{
    const QPointer<THR_Personfrm> self(this);
    // Off while the scanner runs, so a second click cannot start another scan inside the first.
    btnSMZJ->setEnabled(false);
    const idcardscan::Result result = idcardscan::scanIdCard(this);
    if (!self)
        return; // the page was closed while the scanner ran
    btnSMZJ->setEnabled(true);
    if (result.outcome != idcardscan::Outcome::Read)
        return;
    // A browsed employee is put into edit first, as the edit action does (with its right).
    if (!MainData->isEditing()) {
        // A visible edit action stands for the right to edit; without it the scanned card is
        // dropped.
        if (!actEdit->isVisible())
            return;
        actEditExecute();
        // Checked again because actEditExecute can decline, for example when the list is empty.
        if (!MainData->isEditing())
            return;
    }
    const idcardscan::Card &card = result.card;
    idcardscan::applyCard(*MainData, card, QStringLiteral("pname"));
    // The photo only waits in the slot here; the save writes it with the photo row.
    if (!card.photoFile.isEmpty())
        slotPhoto1.take(card.photoFile);
}

// Used for the three pictures. The chosen file goes into the slot and is shown; it reaches the
// database with the save, and a cancel drops it. An empty name means the dialog was closed without
// a choice.
void THR_Personfrm::loadPicture(PictureSlot &slot, const QString &title)
{
    if (!MainData->isEditing())
        return;
    const QString file = common::askOpenFileName({title, QString(), QStringLiteral("JPEG图片 (*.jpg *.jpeg)"), true});
    if (!file.isEmpty())
        slot.take(file);
}

// Both steps are needed: the null in the photo row removes the stored picture at the save, and
// clearing the slot keeps a file chosen before from being written over that null.
void THR_Personfrm::deletePicture(PictureSlot &slot, const QString &column)
{
    if (!MainData->isEditing() || !qryImg->isEditing())
        return;
    qryImg->setValue(column, QVariant());
    slot.clear();
}

void THR_Personfrm::btnLoadPhoto1Click() { loadPicture(slotPhoto1, QStringLiteral("载入照片")); }
void THR_Personfrm::btnDelPhoto1Click() { deletePicture(slotPhoto1, QStringLiteral("Photo1")); }
void THR_Personfrm::btnLoadPhoto2Click() { loadPicture(slotPhoto2, QStringLiteral("载入照片")); }
void THR_Personfrm::btnDelPhoto2Click() { deletePicture(slotPhoto2, QStringLiteral("Photo2")); }
void THR_Personfrm::btnTwoCodeClick() { loadPicture(slotTwoCode, QStringLiteral("载入二维码")); }
void THR_Personfrm::btnDelTwoCodeClick() { deletePicture(slotTwoCode, QStringLiteral("TwoCode")); }

void THR_Personfrm::btnPSZPClick()
{
    if (!MainData->isEditing())
        return;
    const QString file = TakePhoto(QString());
    // An empty result and "n" both mean that no picture was taken.
    if (!file.isEmpty() && file != u"n")
        slotPhoto2.take(file, true);
}

// Makes Enter step through the first boxes: from the name to the identity number, and there it
// reads the number. Returning true marks the key as handled; other keys and boxes go to the base.
bool THR_Personfrm::FormKeyPress(QKeyEvent *event)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (edtPname->hasFocus()) { // edtPnameKeyDown
            edtZJHM->setFocus();
            return true;
        }
        if (edtZJHM->hasFocus()) {
            edtZJHMKeyDown();
            return true;
        }
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

} // namespace workstation
