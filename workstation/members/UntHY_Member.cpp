/*
 * Runs the register window for member cards: a list read from the database, with a panel above it
 * that shows and edits the current card. One class serves four kinds of card, and the subclass
 * constructors differ in the kind row they pass. MainData joins the parts: RunQuery fills it, its
 * state changes lock or open the panel's boxes, and its before-post hook checks and completes a
 * card. SaveInTransaction and DeleteInTransaction handle what goes beyond the row itself.
 * m_reloadSuspended holds back panel reloads during bulk changes, and PendingCard carries a
 * pre-issued card's codes from its dialog into the new row and the save.
 */
#include "UntHY_Member.h"

#include "CardWriting.h"
#include "MemberCondition.h"
#include "UntHY_MemberCard.h"
#include "UntHY_MemberQuery.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/IdNumber.h"
#include "common/PasswordScheme.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/MemberRules.h"
#include "database/members/MemberRecords.h"
#include "database/members/PreIssue.h"
#include "devices/Fingerprint.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/IdCardScan.h"
#include "workstation/shell/Placement.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// Technical error text goes to this log category. The user gets a short message box, or nothing
// where the window can carry on without the data, as with settings, hobbies and pictures.
Q_LOGGING_CATEGORY(lcMember, "zur.members.register")

namespace workstation {

using common::DataSet;

namespace {

// The key of a card throughout: the update key of the list, the field used to find a row again,
// and the value handed to the member records functions.
const QString kCardCode = QStringLiteral("CardCode");

// The list's columns: the grid's of the stored-value register, in its order (the other kinds
// insert their counters and fees, see gridColumns), then what the card panel shows and edits.
// The stored card password is not among them: it never leaves the database; nor are the
// finger templates, which only the save writes (db::members::saveCardDetails).
const char *const kGridColumns[] = {
    "CardCode", "CardStatusName", "MemberName", "SexName", "CardTypeName", "CardYuE", "CardJiFen", "CZMoneyTotal",
    "XFMoneyTotal", "JiFenTotal", "isOverdraft", "Mobile", "TrainerPname", "ConsultantPame", "IDNumber",
    "Certificate_Nm", "Birthday", "HJAddress", "XJAddress", "CreateDateTime", "CreateUser"};
// Paired with kGridColumns by position, 21 entries each. gridColumns loops over the size of
// kGridColumns, so a column added there without a label here would read past the end of this
// array.
const char *const kGridLabels[] = {
    "会员卡号", "卡状态", "姓名", "性别", "卡类型", "卡余额", "卡积分", "累计充值金额", "累计消费金额", "积分总额",
    "允许透支", "移动号码", "私人教练", "会籍顾问", "证件号码", "证件类型", "出生日期", "户籍地址", "现居地址",
    "登记时间", "登记用户"};

struct GridColumn {
    QString field, label;
};

// The grid of a kind: the stored-value columns with the kind's insertions and labels.
QList<GridColumn> gridColumns(const QString &kind)
{
    // The list starts as the stored-value layout and is then relabelled and extended in place.
    // Positions are looked up by field name each time because every insertion shifts the columns
    // behind it.
    QList<GridColumn> out;
    for (size_t i = 0; i < std::size(kGridColumns); ++i)
        out.append({QString::fromLatin1(kGridColumns[i]), QString::fromUtf8(kGridLabels[i])});
    // Kind "1" is the base layout itself and takes no changes.
    if (kind == u"1")
        return out;
    const bool lesson = kind == u"4", period = kind == u"3";
    // Gives the current index of a field, or the size of the list when it is absent. As an
    // insertion point that size means the end, but it is no valid index for reading.
    const auto at = [&out](const char *field) {
        for (int i = 0; i < out.size(); ++i)
            if (out[i].field == QLatin1StringView(field))
                return i;
        return int(out.size());
    };
    // Writes through the index without a check, so the field must already be in the list. The
    // three fields relabelled below all come from kGridColumns.
    const auto label = [&](const char *field, const char *text) { out[at(field)].label = QString::fromUtf8(text); };
    label("CZMoneyTotal", "充值总额");
    label("XFMoneyTotal", "消费总额");
    label("JiFenTotal", period ? "积分总额" : "累计积分");
    if (period) {
        // For a time-period card XFMoneyTotal sits at index 8, so the two fee columns land at 9
        // and 10 and JiFenTotal moves from 9 to 11.
        const int after = at("XFMoneyTotal") + 1;
        out.insert(after, {QStringLiteral("CardShipFree"), QStringLiteral("本期会费")});
        out.insert(after + 1, {QStringLiteral("ShipFreeTotal"), QStringLiteral("累计会费")});
    } else {
        // The remaining count or minutes goes straight after the balance: CardYuE is at index 5,
        // so CardTime becomes 6 and everything behind it moves by one.
        out.insert(at("CardYuE") + 1, {QStringLiteral("CardTime"), lesson ? QStringLiteral("卡余时") : QStringLiteral("卡余次")});
        // Looked up after the CardTime insertion, so XFMoneyTotal is now at 9 and the two totals
        // go to 10 and 11. An index taken before that insertion would put them one place too
        // early.
        const int after = at("XFMoneyTotal") + 1;
        out.insert(after, {QStringLiteral("CZTimeTotal"), lesson ? QStringLiteral("充值分钟") : QStringLiteral("充值次数")});
        out.insert(after + 1, {QStringLiteral("XFTimeTotal"), lesson ? QStringLiteral("消费分钟") : QStringLiteral("消费次数")});
    }
    return out;
}

// Labels of the list's fields the grid does not show, as report templates see them.
QList<GridColumn> hiddenLabels(const QString &kind)
{
    // Stored-value cards get no extra labels, so the hidden validity fields keep whatever label
    // the data set gives them.
    if (kind == u"1")
        return {};
    QList<GridColumn> out{{QStringLiteral("QXDateTime"), QStringLiteral("起效日期")},
                          {QStringLiteral("SXDateTime"), QStringLiteral("失效日期")}};
    // The count fields are grid columns for kinds "2" and "4" and are labelled by gridColumns
    // there. A time-period card does not show them, so they get their labels here.
    if (kind == u"3")
        out += QList<GridColumn>{{QStringLiteral("CardTime"), QStringLiteral("卡次数")},
                                 {QStringLiteral("CZTimeTotal"), QStringLiteral("CZTimeTotal")},
                                 {QStringLiteral("XFTimeTotal"), QStringLiteral("XFTimeTotal")}};
    return out;
}

// Some of these are also grid columns for certain kinds, CardTime for example. memberCardColumns
// drops such repeats, so a field may stand in both lists.
const char *const kPanelColumns[] = {
    "ChipCode", "MemberType", "CardTypeCode", "CardStatus", "FkDate", "CardStartDate", "CardEndDate", "Overdraft",
    "QXDateTime", "SXDateTime", "CZTimeTotal", "XFTimeTotal", "CardTime", "CardShipFree", "ShipFreeTotal",
    "LastXFDateTime", "Sex", "Certificate_ID", "MZ_Code", "MaritalStatus", "PoliticsStatus", "Education_ID", "SX", "XZ",
    "XX", "SG", "TZ", "ZYCode", "ZWCode", "ZJXYCode", "HealthCardNumber", "KQCardNumber", "ChePai", "Country_ID",
    "SF_Code", "CS_Code", "QY_Code", "XJCountry_ID", "XJSF_Code", "XJCS_Code", "XJQY_Code", "DianHua", "DHFenJi",
    "ChuanZhen", "CZFenJi", "Email", "QQ", "WeiXin", "WeiBo", "JJLLRXM", "JJLLRGX", "JJLLRDH", "JJLLRDZ",
    "ConsultantPnl", "TrainerPnl", "SalePnl", "JSRCardNumber", "Memo1", "Memo2", "MZ_Name",
    "Country_Nm", "SF_Name", "Cs_Name", "QY_Name", "XJSF_Name", "XJCs_Name", "XJQY_Name", "ZYName", "ZWName",
    "ZJXYName", "SalePname"};
// All numeric fields, counters and points included. declareMemberCardFields turns the money flag
// off again for those that are no amounts.
const char *const kMoneyColumns[] = {"CardYuE", "CardJiFen", "CZMoneyTotal", "XFMoneyTotal", "JiFenTotal", "Overdraft",
                                     "CZTimeTotal", "XFTimeTotal", "CardTime", "CardShipFree", "ShipFreeTotal", "SG", "TZ"};
const char *const kDateColumns[] = {"Birthday", "FkDate", "CardStartDate", "CardEndDate", "QXDateTime", "SXDateTime"};
const char *const kDateTimeColumns[] = {"CreateDateTime", "LastXFDateTime"};

} // namespace

// Builds the select list of a kind: its grid columns first, in grid order, then the panel columns
// not yet present. For kind "2" CardTime comes from the grid part, so the panel's CardTime is
// skipped; for kind "1" it is added from the panel part. Every kind thus reads every panel field,
// which setUpList needs when it labels hidden ones.
QStringList memberCardColumns(const QString &memberType)
{
    QStringList out;
    for (const GridColumn &c : gridColumns(memberType))
        out << c.field;
    // The comparison is case-sensitive, so a column must be spelt the same way in both arrays to
    // be recognised as a repeat.
    for (const char *c : kPanelColumns)
        if (!out.contains(QLatin1StringView(c)))
            out << QString::fromLatin1(c);
    return out;
}

// Fixes the type of the numeric and date fields up front instead of leaving it to the query. The
// constructor calls it before the list is first opened.
void declareMemberCardFields(DataSet &cards)
{
    // The fields have to be added before the next loop, which fetches five of them again by name
    // to clear their money flag.
    for (const char *c : kMoneyColumns)
        cards.addField(QString::fromLatin1(c), common::FieldKind::Money);
    // Points, counts and minutes are numbers, not amounts.
    for (const char *c : {"CardJiFen", "JiFenTotal", "CardTime", "CZTimeTotal", "XFTimeTotal"})
        cards.field(QString::fromLatin1(c)).setMoney(false);
    for (const char *c : kDateColumns)
        cards.addField(QString::fromLatin1(c), common::FieldKind::Date);
    for (const char *c : kDateTimeColumns)
        cards.addField(QString::fromLatin1(c), common::FieldKind::DateTime);
}

namespace {

// One row per kind: type code, object name, caption, report data set name, class name of the
// top-up dialog, the word for the frozen status, and whether a save may fill in the validity
// dates. The first row doubles as the fallback of memberRegisterKind, so it has to stay first.
const MemberRegisterKind kKinds[] = {
    {QStringLiteral("1"), QStringLiteral("HY_Memberfrm"), QStringLiteral("储值卡会员"), QStringLiteral("储值卡会员资料"),
     QStringLiteral("THY_MemCzDlg"), QStringLiteral("冻结"), true},
    {QStringLiteral("2"), QStringLiteral("HY_JiCiCardfrm"), QStringLiteral("计次卡会员"), QStringLiteral("计次卡会员资料"),
     QStringLiteral("THY_JCKCzDlg"), QStringLiteral("禁用"), true},
    // A time-period card takes its validity from its top-ups.
    {QStringLiteral("3"), QStringLiteral("HY_ShiDuanCardfrm"), QStringLiteral("时段卡会员"), QStringLiteral("时段卡会员资料"),
     QStringLiteral("THY_SDKCzDlg"), QStringLiteral("禁用"), false},
    // The lesson register's templates share the count register's data set name.
    {QStringLiteral("4"), QStringLiteral("HY_KeShiCardfrm"), QStringLiteral("课时卡会员"), QStringLiteral("计次卡会员资料"),
     QStringLiteral("THY_KSKCzDlg"), QStringLiteral("禁用"), true},
};

// A dialog of another issue's window, made by class name; null when none is registered.
std::unique_ptr<QDialog> dialogByName(const QString &className)
{
    // The unique_ptr holds the widget until its type is known, so a registered form that is no
    // QDialog is deleted here and the caller gets null.
    std::unique_ptr<QWidget> w(createRegisteredForm(className));
    if (auto *d = qobject_cast<QDialog *>(w.get())) {
        // Ownership passes from the QWidget pointer to the QDialog pointer. Without the release
        // both would delete the same object.
        w.release();
        return std::unique_ptr<QDialog>(d);
    }
    return nullptr;
}

} // namespace

// Returns a reference into the static table, which stays valid for the whole run of the program.
const MemberRegisterKind &memberRegisterKind(const QString &memberType)
{
    for (const MemberRegisterKind &k : kKinds)
        if (k.memberType == memberType)
            return k;
    // An unknown type code gets the stored-value kind instead of an error.
    return kKinds[0];
}

// The plain constructor is the stored-value register. The other kinds go through the same
// two-argument constructor with their own table row.
THY_Memberfrm::THY_Memberfrm(QWidget *owner) : THY_Memberfrm(owner, memberRegisterKind(QStringLiteral("1"))) {}

THY_JiCiCardfrm::THY_JiCiCardfrm(QWidget *owner) : THY_Memberfrm(owner, memberRegisterKind(QStringLiteral("2"))) {}
THY_ShiDuanCardfrm::THY_ShiDuanCardfrm(QWidget *owner) : THY_Memberfrm(owner, memberRegisterKind(QStringLiteral("3"))) {}
THY_KeShiCardfrm::THY_KeShiCardfrm(QWidget *owner) : THY_Memberfrm(owner, memberRegisterKind(QStringLiteral("4"))) {}

// Builds the widgets, connects them and installs the data set hooks, but reads no card. The first
// query waits for FormFirstShow.
THY_Memberfrm::THY_Memberfrm(QWidget *owner, const MemberRegisterKind &kind)
    : TBase_WorkFrm(owner), MemberType(kind.memberType), m_kind(kind)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    actShenHe->setText(QStringLiteral("充值"));
    actFanShen->setText(QStringLiteral("预售发卡"));
    MainData->setReportName(kind.reportName);
    // A club's whole list of cards is long: it is read a page at a time in card-number order
    // (the key the query panel's list is ordered by), the rest as the grid scrolls or when
    // the list is searched, sorted, printed or exported. The footer counts and sums it whole.
    MainData->setPageSize(ListPage);

    DataGridDBTableView2 = new common::DataGrid(pnlMain);
    DataGridDBTableView2->setObjectName(QStringLiteral("DataGridDBTableView2"));
    DataGridDBTableView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    pnlCard = new THY_MemberCardPanel(this, MemberType, windowTitle(), false, pnlMain);
    pnlCard->hide();
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    // The card as a whole where the window has the room, scrolled on a small screen; the list
    // below it takes the rest.
    layout->addWidget(scrolledWhenSmall(pnlCard, Qt::Horizontal | Qt::Vertical));
    layout->addWidget(DataGridDBTableView2, 1);

    pnlQuery = new THY_MemberQueryPanel(this, members::registerConditionFields(), pnlGongYChaX);
    // The status filter's third choice is worded per kind: "冻结" for stored-value cards, "禁用" for
    // the others.
    pnlQuery->rgCardStatus->button(2)->setText(kind.frozenWord);
    pnlQuery->attachTo(pnlGongYChaX);

    connect(pnlCard->btnBack, &QPushButton::clicked, this, &THY_Memberfrm::btnBackClick);
    connect(DataGridDBTableView2, &QAbstractItemView::doubleClicked, this, &THY_Memberfrm::DataGridDBTableView2DblClick);
    // A unique connection, so the search runs once per click even if the same signal and slot are
    // connected a second time.
    connect(pnlQuery->btn1, &QPushButton::clicked, this, &THY_Memberfrm::btn1Click, Qt::UniqueConnection);
    connect(pnlCard->btnSMZJ, &QPushButton::clicked, this, &THY_Memberfrm::btnSMZJClick);
    connect(pnlCard, &THY_MemberCardPanel::editRequested, this, &THY_Memberfrm::actEditExecute);
    connect(pnlCard->btnWriteCard, &QPushButton::clicked, this, &THY_Memberfrm::btnWriteCardClick);
    // The writer reaches the card through these two callbacks and needs to know neither the panel
    // nor the data set. Reading a field without a box gives an empty string.
    members::CardWriteBoxes writeBoxes{
        [this](const QString &field) {
            const QLineEdit *box = pnlCard->box(field);
            return box ? box->text() : QString();
        },
        // A box set by a writer reaches the card record as typing would.
        [this](const QString &field, const QString &value) {
            if (QLineEdit *box = pnlCard->box(field))
                box->setText(value);
            // A browsed card is left alone: without an open row the value goes to the box and not
            // to the record.
            if (MainData->isEditing())
                MainData->setValue(field, value);
        }};
    m_writer = std::make_unique<members::CardWriter>(writeBoxes, members::CardWriteRules::memberRegister());

    declareMemberCardFields(*MainData);
    // Runs for an added card as well as an edited one. A false return refuses the post, and the
    // reason has then already been shown by refuse.
    MainData->setBeforePost([this](DataSet &ds) { return MainDataBeforePost(ds); });
    // The defaults of a new card (and the pending pre-issued card's codes).
    MainData->setOnNewRow([this](DataSet &ds) {
        // All of this is evaluated when a row is started, so PendingCard has to be filled before
        // append is called. When it is empty, the four code fields start empty and the user types
        // or picks them.
        const QString user = common::PubDM->LoginUserId();
        // Both the creation time and the issue date come from one reading of the database server's
        // clock, so they agree and do not depend on the desk's own clock.
        const QDateTime now = ds.database().serverNow();
        const std::pair<const char *, QVariant> defaults[] = {
            {"MemberType", MemberType}, {"CardStatus", QStringLiteral("1")}, {"CardStatusName", QStringLiteral("使用")},
            {"Certificate_ID", QStringLiteral("1")}, {"Country_ID", QStringLiteral("CN")},
            {"Country_Nm", QStringLiteral("中国")}, {"XJCountry_ID", QStringLiteral("CN")}, {"MZ_Code", QStringLiteral("01")},
            {"isOverdraft", QStringLiteral("n")}, {"Overdraft", QVariant::fromValue(db::Money())},
            {"CreateUser", user}, {"CreateDateTime", now}, {"FkDate", now.date()},
            {"ChipCode", PendingCard.chipCode}, {"CardCode", PendingCard.cardCode},
            {"CardTypeCode", PendingCard.cardTypeCode}, {"CardTypeName", PendingCard.cardTypeName}};
        for (const auto &[field, value] : defaults)
            ds.setValue(QString::fromLatin1(field), value);
    });
    connect(MainData, &DataSet::stateChanged, this, &THY_Memberfrm::onStateChanged);
    // Reloads hobbies and pictures as the user moves through the list. While a card is being typed
    // this is skipped, because a reload would replace ticks and pictures not yet saved.
    connect(MainData, &DataSet::currentRowChanged, this, [this] {
        if (!MainData->isEditing())
            MainDataAfterScroll();
    });
}

// Defined here, where CardWriting.h is included, so that the writer held by m_writer is a complete
// type when it is destroyed.
THY_Memberfrm::~THY_Memberfrm() = default;

// Tells whether a card medium is configured. An empty setting counts as none, just like "0".
bool THY_Memberfrm::writesCards() const { return CardMediumSetting != u"0" && !CardMediumSetting.isEmpty(); }

void THY_Memberfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // "查询" is this window's search, whatever the rights text says.
    actQuery->setVisible(true);
    // The settings are read at each showing, so that a change in the system settings holds
    // from the next showing on; the fingerprint reader starts at each showing.
    try {
        // The four reads share one try block: the first failure leaves that setting and those
        // after it at their earlier values, and the window still opens.
        StartDateSetting = GetIniSet(QStringLiteral("200170"));
        MaskSetting = GetIniSet(QStringLiteral("200250"));
        CardMediumSetting = GetIniSet(QStringLiteral("200100"));
        FingerprintSetting = GetIniSet(QStringLiteral("200120"));
    } catch (const db::DbError &e) {
        qCWarning(lcMember).noquote() << "settings not read:" << e.technical();
    }
    const bool masked = MaskSetting == u"1";
    pnlCard->edtChipCode->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // 42 is the character code of the asterisk, which then stands in for each typed character. The
    // style sheet is emptied again when masking is switched off, so a changed setting takes effect
    // on an existing box.
    pnlCard->edtChipCode->setStyleSheet(masked ? QStringLiteral("lineedit-password-character: 42;") : QString());
    if (!writesCards()) {
        pnlCard->btnWriteCard->setEnabled(false);
    } else {
        const QStringList hints{QStringLiteral("写磁条卡"), QStringLiteral("写IC卡"), QStringLiteral("写可视卡")};
        const int medium = CardMediumSetting.toInt();
        // The range check keeps the index inside the three hints. Setting "2" gives hints[1],
        // "写IC卡"; "7", or a text that is no number and so converts to 0, gives an empty tooltip.
        pnlCard->btnWriteCard->setToolTip(medium >= 1 && medium <= 3 ? hints[medium - 1] : QString());
        pnlCard->btnWriteCard->setEnabled(MainData->state() != DataSet::State::Edit); // a saved card keeps its codes
    }
    // The engine is made at the first showing that needs it and reused afterwards. It is not made
    // for any setting other than "1" or "2".
    if (!m_engine && (FingerprintSetting == u"1" || FingerprintSetting == u"2"))
        m_engine = devices::createFingerprintEngine();
    // The panel receives a plain pointer, null when no engine was made; the window keeps the
    // engine itself.
    pnlCard->StartFingerprint(FingerprintSetting, m_engine.get());
}

// The order matters: the query panel needs its dates before RunQuery builds a condition from them,
// and setUpList can set up fields only once the list is open.
void THY_Memberfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    pnlQuery->setDates(QDate::currentDate());
    RunQuery();
    setUpList();
    try {
        pnlCard->loadLists();
    } catch (const db::DbError &e) {
        qCWarning(lcMember).noquote() << "card panel lists not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    PendingCard = {};
    const DataSet *local = common::PubDM->qrySys_LocalConfig;
    // Scanning identity cards is offered when the local configuration is loaded and its
    // isCardInterFace is "y". A missing configuration leaves the button disabled.
    pnlCard->btnSMZJ->setEnabled(local && local->isActive()
                                 && local->current().text(QStringLiteral("isCardInterFace")).trimmed() == u"y");
    pnlCard->pgcCard->setCurrentIndex(0);
}

// Configures the fields of the open list and ties it to the grid and the panel. Without an open
// list, as after a failed query, there are no fields and nothing is done.
void THY_Memberfrm::setUpList()
{
    if (!MainData->isActive())
        return;
    // Everything is hidden first and then the grid columns of the kind are shown again, so a panel
    // field added to the query does not turn up in the grid by itself.
    for (int i = 0; i < MainData->fieldCount(); ++i)
        MainData->field(i).setVisible(false);
    for (const GridColumn &c : gridColumns(MemberType))
        MainData->field(c.field).setVisible(true).setLabel(c.label);
    for (const GridColumn &c : hiddenLabels(MemberType))
        MainData->field(c.field).setLabel(c.label);
    MainData->field(QStringLiteral("isOverdraft")).setShowAsCheck(true);
    (new common::FieldBinder(MainData, this))->bind(DataGridDBTableView2);
    DataGridDBTableView2->addSummary(kCardCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    for (const char *sum : {"CardYuE", "CardJiFen", "CZMoneyTotal", "XFMoneyTotal", "JiFenTotal"})
        DataGridDBTableView2->addSummary(QString::fromLatin1(sum), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    pnlCard->bind(MainData);
    // RunQuery called this before the panel was bound to the list, when it returns early while
    // cards() is null. The first card's hobbies and pictures are therefore loaded here.
    MainDataAfterScroll();
}

// Reads the list afresh with the conditions of the query panel. It does nothing while a card is
// open for editing, since closing the data set would lose what was typed.
void THY_Memberfrm::RunQuery()
{
    if (MainData->isEditing())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    // Closing and opening the list moves the current row. The flag keeps MainDataAfterScroll from
    // querying hobbies and pictures for each step; one call at the end does it for the final row.
    m_reloadSuspended = true;
    try {
        // The condition is built before the list is closed, so a database error at this step
        // leaves the previous list on screen.
        const members::Condition condition = pnlQuery->condition(db.dialect(), MemberType);
        MainData->close();
        MainData->setQuery(db, members::memberListSql(memberCardColumns(MemberType), condition, members::ListOrder::DataSetKey),
                           condition.params);
        // Names the table and key for writing rows back, since the query itself reads more than
        // the columns of HY_Member.
        MainData->setUpdateTable(QStringLiteral("HY_Member"), {kCardCode});
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcMember).noquote() << "member list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
    }
    m_reloadSuspended = false;
    MainDataAfterScroll();
}

// Brings the parts of the panel that are not bound fields in line with the current row. An empty
// or closed list passes an empty card number on.
void THY_Memberfrm::MainDataAfterScroll()
{
    if (m_reloadSuspended || MainData->isEditing() || !pnlCard->cards())
        return;
    const QString card = MainData->isActive() && MainData->current().isValid()
                             ? MainData->current().text(kCardCode).trimmed()
                             : QString();
    // Another card shown: the next member's card may be written.
    if (card != m_issuedCard)
        m_writer->clearIssued();
    // Hobbies and pictures are extras to the card: a failure is logged and the list stays usable,
    // without a message box at every row change.
    try {
        pnlCard->BuildHobbyTabs(card);
        pnlCard->LoadMemberImages(card);
    } catch (const db::DbError &e) {
        qCWarning(lcMember).noquote() << "hobbies or pictures not read:" << e.technical();
    }
}

void THY_Memberfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunQuery();
}

void THY_Memberfrm::btn1Click()
{
    pnlQuery->btn1Click();
}

void THY_Memberfrm::showPanel()
{
    pnlCard->show();
    pnlCard->pgcCard->setCurrentIndex(0);
}

// Opens or locks the panel according to the state of the data set, so new, edit, save and cancel
// all lead through here whichever button started them.
void THY_Memberfrm::onStateChanged(DataSet::State state)
{
    const bool editing = state == DataSet::State::Insert || state == DataSet::State::Edit;
    if (state == DataSet::State::Insert) {
        // A new card: the panel on its first tab, its chip code open, no hobbies, its pictures.
        showPanel();
        m_writer->clearIssued();
        pnlCard->edtChipCode->setEnabled(true);
        pnlCard->edtCardCode->setEnabled(true);
        pnlCard->btnWriteCard->setEnabled(writesCards());
        // Loaded directly because MainDataAfterScroll returns at once while a row is being edited.
        // An empty card number stands for a new card without hobbies.
        try {
            pnlCard->BuildHobbyTabs(QString());
            pnlCard->LoadMemberImages(MainData->current().text(kCardCode));
        } catch (const db::DbError &e) {
            qCWarning(lcMember).noquote() << "new card's hobbies or pictures not read:" << e.technical();
        }
        pnlCard->edtMember->setFocus();
    } else if (state == DataSet::State::Edit) {
        // A saved card keeps its chip code and its number.
        showPanel();
        pnlCard->edtChipCode->setEnabled(false);
        pnlCard->edtCardCode->setEnabled(false);
        pnlCard->btnWriteCard->setEnabled(false);
    } else if (m_wasEditing) {
        afterBrowse();
    }
    // Stored last, so the branches above still see the previous state. Only a change out of adding
    // or editing reaches afterBrowse; opening or closing the list while browsing does not.
    m_wasEditing = editing;
}

// Undoes the locks of editing and drops its leftovers. Chosen pictures are released before
// MainDataAfterScroll, which then loads the pictures stored for the current card.
void THY_Memberfrm::afterBrowse()
{
    pnlCard->edtChipCode->setEnabled(true);
    pnlCard->edtCardCode->setEnabled(true);
    pnlCard->btnWriteCard->setEnabled(writesCards());
    // Pictures chosen for the card are stored by now, or dropped with it.
    pnlCard->releasePendingPictures();
    pnlCard->ClearFingerprintAreas();
    MainDataAfterScroll();
}

// Hands the card to the writer routine for the configured medium: "1" magnetic stripe, "2" IC
// card, "3" visual card. Any other setting writes nothing.
void THY_Memberfrm::btnWriteCardClick()
{
    if (!pnlCard->btnWriteCard->isEnabled())
        return;
    // A device call blocks: the button stays disabled until it returns.
    pnlCard->btnWriteCard->setEnabled(false);
    try {
        if (CardMediumSetting == u"1")
            m_writer->WriteMagneticCard();
        else if (CardMediumSetting == u"2")
            m_writer->WriteICCard(GetIniSet(QStringLiteral("200110")));
        else if (CardMediumSetting == u"3")
            m_writer->BuildVisualCardText(members::VisualCardSettings::read(common::PubDM->AdoConn),
                                          common::PubDM->AdoConn.serverNow());
    } catch (const db::DbError &e) {
        qCWarning(lcMember).noquote() << "card reader setting not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Remembers which card was written. MainDataAfterScroll compares against this number, so the
    // writer's issued mark survives a reload of the same card and is cleared when another one is
    // shown.
    if (m_writer->issued())
        m_issuedCard = pnlCard->edtCardCode->text().trimmed();
    pnlCard->btnWriteCard->setEnabled(true);
}

// Ignored while a card is already open, so that a second press of the new-card action does not
// disturb the row being typed.
void THY_Memberfrm::actInsetExecute()
{
    if (!MainData->isEditing())
        TBase_WorkFrm::actInsetExecute();
}

void THY_Memberfrm::actEditExecute()
{
    TBase_WorkFrm::actEditExecute();
}

void THY_Memberfrm::actCancelExecute()
{
    TBase_WorkFrm::actCancelExecute();
}

// Shows the reason, puts the cursor where the user has to correct something, and returns false so
// that a check can end with "return refuse(...)". A null focus shows the message alone; selecting
// the text works for line edits.
bool THY_Memberfrm::refuse(QWidget *focus, const QString &text, bool select)
{
    ShowInfoBox(text);
    if (focus) {
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && select)
            edit->selectAll();
    }
    return false;
}

// Checks a card in the order of the boxes and stops at the first objection, so the user sees one
// message at a time. The dates are filled only after the required fields have passed, because they
// depend on the card type.
bool THY_Memberfrm::MainDataBeforePost(DataSet &ds)
{
    const db::Database &db = ds.database();
    const common::Record r = ds.current();
    const bool adding = ds.state() == DataSet::State::Insert;
    // The number under which the card is already stored, passed so that an edited card does not
    // collide with itself. A new card has no stored row and passes an empty string.
    const QString own = adding ? QString() : db::value::trimmed(ds.oldValue(kCardCode));
    if (r.text(QStringLiteral("MemberName")).trimmed().isEmpty())
        return refuse(pnlCard->edtMember, QStringLiteral("请输入会员姓名!"));
    const QString chip = r.text(QStringLiteral("ChipCode"));
    if (chip.trimmed().isEmpty())
        return refuse(pnlCard->edtChipCode, QStringLiteral("请输入卡芯号!"));
    if (db::members::codeTaken(db, chip, own))
        return refuse(pnlCard->edtChipCode, QStringLiteral("会员卡芯号已存在,请重新输入!"));
    const QString card = r.text(kCardCode);
    if (card.trimmed().isEmpty())
        return refuse(pnlCard->edtCardCode, QStringLiteral("请输入会员卡号!"));
    if (db::members::codeTaken(db, card, own))
        return refuse(pnlCard->edtCardCode, QStringLiteral("会员卡号已存在,请重新输入!"));
    if (r.text(QStringLiteral("CardTypeCode")).trimmed().isEmpty())
        return refuse(pnlCard->edtCardTypeCode, QStringLiteral("请选择卡类型!"));
    const QString mobile = r.text(QStringLiteral("Mobile")).trimmed();
    // The mobile number is optional; if given, its length must be 11. The characters themselves
    // are not checked here.
    if (!mobile.isEmpty() && mobile.size() != 11)
        return refuse(pnlCard->edtMobile, QStringLiteral("请输入正确的手机号!"), true);
    // Needs both the system setting "0" and a kind that allows it, so time-period cards never get
    // dates here.
    if (StartDateSetting == u"0" && m_kind.fillsValidity) {
        // Validity from the issue date (today when it was emptied), the card type's months on.
        QDate start = r.date(QStringLiteral("CardStartDate"));
        if (!start.isValid()) {
            start = r.date(QStringLiteral("FkDate"));
            if (!start.isValid())
                start = db.serverNow().date();
            ds.setValue(QStringLiteral("CardStartDate"), start);
        }
        // An end date already entered is kept. Example: with no start date, an issue date of 10
        // March and ValidMonths 12, the start becomes 10 March and the end is counted 12 months on
        // from there. With ValidMonths 0 or missing, no end date is written.
        if (!r.date(QStringLiteral("CardEndDate")).isValid()) {
            const int months = db::value::integer(db.scalar(QStringLiteral("SELECT ValidMonths FROM HY_CardType WHERE CardTypeCode = ?"),
                                                            {r.text(QStringLiteral("CardTypeCode")).trimmed()}));
            if (months > 0)
                ds.setValue(QStringLiteral("CardEndDate"), db::members::addMonths(start, months));
        }
    }
    const QString idNumber = r.text(QStringLiteral("IDNumber")).trimmed();
    if (!idNumber.isEmpty()) {
        // Read at each save that carries an identity number, not once per showing like the
        // settings in FormShow, so a new limit holds at once.
        const QString setting = GetIniSet(QStringLiteral("200140"));
        bool whole = false;
        int limit = setting.trimmed().toInt(&whole);
        // A setting that is empty or no whole number means no limit, and so does zero or a
        // negative number.
        if (!whole)
            limit = 0;
        // An edited card whose number is unchanged is not counted again. Otherwise a holder
        // already at the limit could no longer have any of their cards edited.
        const bool newToRow = adding || db::value::trimmed(ds.oldValue(QStringLiteral("IDNumber"))) != idNumber;
        if (limit > 0 && newToRow) {
            // The row being saved is not yet stored with this number, so the count covers the
            // other cards. With a limit of 2, one existing card lets the save through and two
            // refuse it.
            const int cards = db::value::integer(db.scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE IDNumber = ?"), {idNumber}));
            if (cards >= limit)
                return refuse(nullptr, QStringLiteral("此证件号码已办理【") + setting
                                           + QStringLiteral("】张会员卡,如有需要请在系统参数界面配置【200140】参数!"));
        }
    }
    return true;
}

// Writes the details that are not fields of the list: password, finger templates, pictures and
// hobbies. It belongs to the same transaction as the row, and a false return refuses the save as a
// whole.
bool THY_Memberfrm::SaveInTransaction(DataSet &ds)
{
    const db::Database &db = ds.database();
    const common::Record r = ds.current();
    const QString card = r.text(kCardCode).trimmed();
    // The one code space again, now that this card's row holds its codes: a desk that saved
    // the same code a moment ago is seen here.
    if (db::members::codeTaken(db, r.text(QStringLiteral("ChipCode")), card))
        return refuse(pnlCard->edtChipCode, QStringLiteral("会员卡芯号已存在,请重新输入!"));
    // The card number is passed twice: as the code to look for and as the card to leave out, since
    // its own row would otherwise be found.
    if (db::members::codeTaken(db, card, card))
        return refuse(pnlCard->edtCardCode, QStringLiteral("会员卡号已存在,请重新输入!"));
    // The typed password goes on as a hash, and an empty box as an empty string rather than the
    // hash of an empty text, so the two cases remain distinct.
    const QString typed = pnlCard->edtCardPwd->text();
    db::members::saveCardDetails(db, {card, typed.isEmpty() ? QString() : common::password::hash(typed),
                                      pnlCard->fingerTemplates(), pnlCard->pictureChanges(), pnlCard->tickedHobbies()});
    // A card started from a pre-issued card takes that card up, unless another desk took it.
    if (ds.state() == DataSet::State::Insert && !PendingCard.isEmpty()) {
        // Relies on the data set still being in Insert here and on PendingCard being cleared only
        // after a successful save. A refused save therefore keeps the codes, and the next attempt
        // takes up the same pre-issued card.
        if (!db::members::takeUpPreIssuedCard(db, PendingCard.chipCode, common::PubDM->LoginUserId()))
            return refuse(nullptr, QStringLiteral("预发卡[") + PendingCard.chipCode + QStringLiteral("]已被使用,请重新选择!"));
    }
    return true;
}

// Posts the open card through the checks above and then returns the window to browsing. The call
// names TBasePage_frm directly, so a version in TBase_WorkFrm would not run.
void THY_Memberfrm::actSaveExecute()
{
    TBasePage_frm::actSaveExecute();
    if (!MainData->isEditing())
        return;
    // State and card number are taken before the post, because a successful post ends the Insert
    // state that tells an added card from an edited one.
    const bool adding = MainData->state() == DataSet::State::Insert;
    const QString card = MainData->current().text(kCardCode).trimmed();
    try {
        if (!postInTransaction(*MainData))
            return; // a check refused with its own message; the card stays open as typed
    } catch (const std::exception &e) {
        qCWarning(lcMember).noquote() << "card save failed:" << e.what();
        ShowErrorBox(QStringLiteral("保存失败!"));
        return;
    }
    MainData->setReadOnly(true);
    // Saving an edited card leaves a pending pre-issued card untouched; it is used up by an added
    // card.
    if (adding)
        PendingCard = {};
    // The box is not bound to the row, and SaveInTransaction reads whatever it holds. A password
    // left standing would be saved with the next card as well.
    pnlCard->edtCardPwd->clear();
    ShowInfoBox(QStringLiteral("保存成功,会员卡号:") + card);
    pnlCard->ClearFingerprintAreas();
}

bool THY_Memberfrm::DeleteInTransaction(DataSet &ds)
{
    const QString card = ds.current().text(kCardCode).trimmed();
    // An empty string means the member was deleted. Any other text is the reason for refusing, and
    // is shown to the user before the deletion is turned down.
    const QString refusal = db::members::deleteMember(ds.database(), card, common::PubDM->LoginUserId(), windowTitle());
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return false;
    }
    return true;
}

// Deletes the current card after two confirmations; answering no to either one ends it with
// nothing changed.
void THY_Memberfrm::actDeleteExecute()
{
    TBasePage_frm::actDeleteExecute();
    if (MainData->isEditing())
        return;
    if (!MainData->isActive() || MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("您确定需要删除此会员所有的相关数据吗？"))
        || !AskConfirm(QStringLiteral("此操作不可逆,请您再次确认,是确定需要删除此会员所有的相关数据吗？")))
        return;
    // The row changes during the deletion are not followed by the panel. The flag has to be down
    // again before MainDataAfterScroll at the end, which otherwise returns without loading the
    // next card.
    m_reloadSuspended = true;
    // The list is normally read-only and is opened just for this deletion. The catch below does
    // not return, so the lock is restored after a failure too.
    MainData->setReadOnly(false);
    try {
        removeInTransaction(*MainData);
    } catch (const std::exception &e) {
        qCWarning(lcMember).noquote() << "card delete failed:" << e.what();
        ShowErrorBox(QStringLiteral("删除失败!"));
    }
    MainData->setReadOnly(true);
    m_reloadSuspended = false;
    if (MemberType != u"1") {
        // The next card may be written as after a save.
        pnlCard->edtChipCode->setEnabled(true);
        pnlCard->btnWriteCard->setEnabled(writesCards());
    }
    MainDataAfterScroll();
}

// Opens the top-up dialog of the kind for the current card, and refuses cards that are frozen,
// reported lost or returned.
void THY_Memberfrm::actShenHeExecute()
{
    TBasePage_frm::actShenHeExecute();
    if (!MainData->isActive() || MainData->isEmpty() || MainData->isEditing())
        return;
    const common::Record r = MainData->current();
    const QString card = r.text(kCardCode).trimmed();
    const QString status = r.text(QStringLiteral("CardStatus")).trimmed();
    // Each text is the tail of a message completed below: card 1001 with status "3" gives
    // "会员卡号[1001]已挂失,暂不能使用!". A status not listed here goes on to the dialog.
    const std::pair<const char *, const char *> refusals[] = {{"2", "]已冻结,暂不能使用!"}, {"3", "]已挂失,暂不能使用!"},
                                                             {"5", "]已退卡,暂不能使用!"}};
    for (const auto &[code, text] : refusals)
        if (status == QLatin1StringView(code)) {
            ShowInfoBox(QStringLiteral("会员卡号[") + card + QString::fromUtf8(text));
            return;
        }
    std::unique_ptr<QDialog> dialog = dialogByName(m_kind.topUpDialog);
    if (!dialog)
        return;
    // setParent replaces the window flags, so they are passed along with Qt::Dialog. Without them
    // the dialog would become a plain child widget inside this window.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    // The dialog is known by class name alone, so the card number is handed over as a property. It
    // has to be set before the dialog runs.
    dialog->setProperty("CardCode", card);
    if (common::execModal(*dialog) != QDialog::Accepted)
        return;
    // The list again with the new balance, counters, fees and dates, on the same card.
    RunQuery();
    // The reload puts the list back to its start, so the card that was topped up is looked up
    // again by its number.
    MainData->locate({kCardCode}, {card});
}

// Lets the user pick a pre-issued card and starts a new member card with its codes. The dialog
// returns them as properties, as it is known here by class name alone.
void THY_Memberfrm::actFanShenExecute()
{
    TBasePage_frm::actFanShenExecute();
    if (MainData->isEditing() || !MainData->isActive())
        return;
    std::unique_ptr<QDialog> dialog = dialogByName(QStringLiteral("THY_YuFaKaDlg"));
    if (!dialog)
        return;
    dialog->setProperty("MemberType", MemberType);
    if (common::execModal(*dialog) != QDialog::Accepted)
        return;
    // Has to come before append, because the new-row hook reads these values for the chip code,
    // card number and card type.
    PendingCard = {dialog->property("ChipCode").toString().trimmed(), dialog->property("CardCode").toString().trimmed(),
                   dialog->property("CardTypeCode").toString().trimmed(), dialog->property("CardTypeName").toString()};
    // A card from a pre-issued one writes no log row of its own.
    try {
        MainData->setReadOnly(false);
        MainData->append();
    } catch (const std::exception &e) {
        qCWarning(lcMember).noquote() << "card from a pre-issued card not started:" << e.what();
        // The list is locked again only if no row was opened. If the error came after the row had
        // been started, locking it would keep the user from finishing the card.
        if (!MainData->isEditing())
            MainData->setReadOnly(true);
    }
}

// Leaves the card for the list. An open edit is cancelled when the cancel action is enabled; the
// panel is hidden in either case.
void THY_Memberfrm::btnBackClick()
{
    if (MainData->isEditing() && actCancel->isEnabled())
        actCancelExecute();
    pnlCard->hide();
}

// Shows the card for viewing; the data set stays in browse until the edit action is used.
void THY_Memberfrm::DataGridDBTableView2DblClick()
{
    if (!MainData->isActive() || MainData->isEmpty())
        return;
    showPanel();
}

// Fills the card from the identity number typed in the box. Success is signalled by moving the
// focus to the address box, which FormKeyPress checks, so every early return has to leave the
// focus where it is.
void THY_Memberfrm::edtZJHMKeyDown()
{
    if (!MainData->isEditing())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    try {
        const std::optional<common::idnumber::Reading> reading =
            common::idnumber::read(db, MainData->current().text(QStringLiteral("Certificate_ID")), pnlCard->edtZJHM->text());
        if (!reading)
            return; // another document, another length, or no date: nothing is read
        // Has to come before the animal and star sign are set, so that this register's own codes
        // are the ones that remain in the record.
        common::idnumber::apply(*MainData, *reading);
        // This register numbers the animals and signs from 1, without a leading zero.
        MainData->setValue(QStringLiteral("SX"), members::codeOfWord(members::zodiacCodes(), reading->zodiacAnimal));
        MainData->setValue(QStringLiteral("XZ"), members::codeOfWord(members::starSignCodes(), reading->starSign));
        // The name boxes beside the codes found.
        const auto name = [&](const std::optional<common::idnumber::Place> &place, const char *sql, const char *field,
                              const char *residenceField) {
            if (!place)
                return;
            const QString n = db::value::text(db.scalar(QString::fromLatin1(sql), {place->code}));
            // The same name is written for the registered and the residence address. A place that
            // was not recognised leaves both fields as they are.
            MainData->setValue(QString::fromLatin1(field), n);
            MainData->setValue(QString::fromLatin1(residenceField), n);
        };
        name(reading->province, "SELECT SF_Name FROM sys_ShengFen WHERE SF_Code = ?", "SF_Name", "XJSF_Name");
        name(reading->city, "SELECT CS_Name FROM sys_ChengShi WHERE CS_Code = ?", "Cs_Name", "XJCs_Name");
        name(reading->district, "SELECT QY_Name FROM sys_QuYu WHERE QY_Code = ?", "QY_Name", "XJQY_Name");
    } catch (const db::DbError &e) {
        qCWarning(lcMember).noquote() << "identity number not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    pnlCard->edtAddress->setFocus();
}

// Scans an identity card and puts the result into the open card, first opening the browsed one for
// editing if need be.
void THY_Memberfrm::btnSMZJClick()
{
    // The scan may run long enough for this page to be closed and deleted. The guarded pointer
    // becomes null then, and no member may be touched before it has been tested.
    const QPointer<THY_Memberfrm> self(this);
    pnlCard->btnSMZJ->setEnabled(false);
    const idcardscan::Result result = idcardscan::scanIdCard(this);
    if (!self)
        return; // the page was closed while the scanner ran
    pnlCard->btnSMZJ->setEnabled(true);
    if (result.outcome != idcardscan::Outcome::Read)
        return;
    // A browsed card is put into edit first, as the edit action does (with its right and log).
    if (!MainData->isEditing()) {
        // A hidden edit action means the user may not edit, so the scan result is dropped.
        if (!actEdit->isVisible())
            return;
        actEditExecute();
        // The edit action may decline to open the card; without an open row there is nothing to
        // write the result into.
        if (!MainData->isEditing())
            return;
    }
    const idcardscan::Card &card = result.card;
    idcardscan::applyCard(*MainData, card, QStringLiteral("MemberName"));
    if (!card.photoFile.isEmpty())
        pnlCard->takeIdentityPhoto(card.photoFile);
}

// Makes Enter move through the identity part of the panel: from the name to the identity number,
// and from there, once the number has been read, to the address.
bool THY_Memberfrm::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (pnlCard->edtMember->hasFocus()) {
            pnlCard->edtZJHM->setFocus();
            return true;
        }
        if (pnlCard->edtZJHM->hasFocus()) {
            edtZJHMKeyDown();
            // Focus that has moved on means the number was read and the key is used up. If it is
            // still here, nothing was filled in and Enter gets the base window's usual handling.
            if (!pnlCard->edtZJHM->hasFocus())
                return true;
        }
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

} // namespace workstation
