/*
 * Shows one member's record, pictures, hobbies and card history. The constructor builds the tabs
 * and stores the SQL of each history list in m_lists without running it; FormShow then loads the
 * member, and choosing a history tab or pressing the find button runs that tab's list for the
 * chosen dates. A new member row rebuilds hobbies and pictures, and a new checkout or redemption
 * row refills the lists below it. CardCode must be set before the dialog is shown, because the
 * queries take the card from it.
 */
#include "UntHY_MemDetailDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/members/PhotoRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace terminal {

namespace {

// The %1 takes the column that holds the card kind, as in CASE k.MemberType WHEN '1' and so on. A
// NULL or a code outside 1 to 3 becomes an empty text.
const QString kindName = QStringLiteral("CASE %1 WHEN '1' THEN '储值卡' WHEN '2' THEN '计次卡' WHEN '3' THEN '时段卡' ELSE '' END");

// The fixed code lists of the member record, shown by name.
struct CodeList {
    const char *field;
    const char *label;
    // The position of a name is its code: the first name belongs to code 1. Inserting or
    // reordering names would put wrong names on codes already stored, so new ones may only go at
    // the end.
    QStringList names;
    int width; // "01" style codes are two digits wide
};
// buildMemberTabs picks these lists by position, from 0 for the marital status to 5 for the
// education. An entry moved here has to be moved there as well.
QList<CodeList> codeLists()
{
    return {
        {"MaritalStatus", "婚姻状况", {QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离婚"), QStringLiteral("丧偶"), QStringLiteral("保密")}, 1},
        {"SX", "生肖", QStringLiteral("鼠 牛 虎 兔 龙 蛇 马 羊 猴 鸡 狗 猪").split(QLatin1Char(' ')), 1},
        {"XZ", "星座", QStringLiteral("白羊座 金牛座 双子座 巨蟹座 狮子座 处女座 天秤座 天蝎座 射手座 摩羯座 水瓶座 双鱼座").split(QLatin1Char(' ')), 1},
        {"XX", "血型", {QStringLiteral("A型"), QStringLiteral("B型"), QStringLiteral("AB型"), QStringLiteral("O型"), QStringLiteral("其他")}, 2},
        {"PoliticsStatus", "政治面貌",
         QStringLiteral("中共党员 中共预备党员 共青团员 民革会员 民盟盟员 民建会员 民进会员 农工党党员 致公党党员 九三学社社员 台盟盟员 无党派民主人士 普通公民 港澳同胞 其他").split(QLatin1Char(' ')), 2},
        {"Education_ID", "文化程度", QStringLiteral("小学及以下 初中 高中 大专 本科 研究生 博士及以上").split(QLatin1Char(' ')), 1},
    };
}

// The object name made of "edt" and the field is more than a label: FormShow finds the count boxes
// of the card by it. Taking no focus keeps the keyboard away from boxes that cannot be edited.
QLineEdit *readOnlyBox(QWidget *parent, const QString &field)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("edt") + field);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Fields laid out as label and box pairs, `columns` pairs a row.
class FieldGrid {
public:
    // The new grid layout installs itself on the parent, so the parent must not have a layout yet.
    FieldGrid(QWidget *parent, common::FieldBinder *binder, int columns)
        : m_parent(parent), m_binder(binder), m_grid(new QGridLayout(parent)), m_columns(columns) {}
    QGridLayout *layout() const { return m_grid; }
    QLineEdit *add(const char *label, const char *field)
    {
        QLineEdit *e = readOnlyBox(m_parent, QString::fromLatin1(field));
        m_binder->bind(e, QString::fromLatin1(field));
        place(label, e);
        return e;
    }
    // Puts the next pair into the grid, two grid columns to a pair. With three pairs a row, the
    // fifth pair has m_at 4 and lands in row 1, its label in grid column 2 and its box in column
    // 3. The label is added right before its box, and FormShow depends on that order to hide both
    // together.
    void place(const char *label, QWidget *w)
    {
        m_grid->addWidget(new QLabel(QString::fromUtf8(label), m_parent), m_at / m_columns, (m_at % m_columns) * 2);
        m_grid->addWidget(w, m_at / m_columns, (m_at % m_columns) * 2 + 1);
        ++m_at;
    }
    // The first row that holds no pair yet, rounded up so that a half-filled row counts as used.
    // With three columns, 15 pairs give row 5 and 16 pairs give row 6.
    int nextRow() const { return (m_at + m_columns - 1) / m_columns; }

private:
    QWidget *m_parent;
    common::FieldBinder *m_binder;
    QGridLayout *m_grid;
    int m_columns;
    int m_at = 0;
};

void showJpeg(QLabel *picture, const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    // Without a value the box is emptied, so that the picture of the member shown before does not
    // remain.
    if (value.isNull() || bytes.isEmpty()) {
        picture->clear();
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes, "JPEG"))
        return; // not a picture we can read: the old one stays, without a message
    // pictureBox gave the label a fixed size, so size() can be used here even before a layout has
    // run.
    picture->setPixmap(QPixmap::fromImage(image).scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QLabel *pictureBox(QWidget *parent, const char *name, QSize size)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFixedSize(size);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The lists under a checkout and under a redemption, by its number.
const QString orderDetailSql = QStringLiteral(
    "SELECT d.isGive, i.ItemName, u.UnitName, d.price, d.number, d.Discount, d.MoneyTotal, d.DiscountMemo, "
    "d.ChangDiCode, s.pname AS SaleName, d.CreateDateTime, d.Memo, p.pname AS PeiLName "
    "FROM SY_OrderDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
    "LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode LEFT JOIN HR_Personnel s ON s.pnl = d.SalePnl "
    "LEFT JOIN HR_Personnel p ON p.pnl = d.PeiLPnl "
    "WHERE d.vouCode = ? AND d.isCancel = 'n' ORDER BY d.CreateDateTime, d.kvouCode");
// This list takes the number of the checkout itself, while the order lines and the deposits take
// the number of the opening bill. qryCheckOrderAfterScroll passes each query its own number.
const QString checkDetailSql = QStringLiteral(
    "SELECT t.CheckoutTypeName, d.CheckoutMoney, d.CardCode, m.MemberName, c.CardTypeName "
    "FROM SY_CheckDetail d LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
    "LEFT JOIN HY_Member m ON m.CardCode = d.CardCode LEFT JOIN HY_CardType c ON c.CardTypeCode = d.CardTypeCode "
    "WHERE d.vouCode = ? ORDER BY d.ID");
// The deposit details carry only the number of their deposit, so the join to SY_OrderDeposita is
// what leads to the bill. A bill with several deposits lists the payments of all of them.
const QString depositaSql = QStringLiteral(
    "SELECT t.CheckoutTypeName, d.CheckoutMoney "
    "FROM SY_OrderDepositaDetail d JOIN SY_OrderDeposita y ON y.vouCode = d.vouCode "
    "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
    "WHERE y.opvouCode = ? ORDER BY d.vouCode, d.ID");
// The left join keeps a line whose gift is no longer in HY_Points; such a line only lacks its
// name.
const QString redemptionLinesSql = QStringLiteral(
    "SELECT d.ItemCode, p.ItemName, d.JiFen, d.number, d.JiFenTotal FROM HY_PointRedemptionDetail d "
    "LEFT JOIN HY_Points p ON p.ItemCode = d.ItemCode WHERE d.vouCode = ? ORDER BY p.OrderID, d.ItemCode");

using Labels = QList<std::pair<QString, QString>>;
// Field names are plain ASCII and read as Latin-1. The labels are Chinese and have to be read as
// UTF-8, or they would show as garbage.
Labels labelsOf(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    Labels labels;
    for (const auto &[field, label] : pairs)
        labels.append({QString::fromLatin1(field), QString::fromUtf8(label)});
    return labels;
}
const Labels orderDetailLabels = labelsOf({{"isGive", "赠送"}, {"ItemName", "项目名称"}, {"UnitName", "单位"},
    {"price", "单价"}, {"number", "数量"}, {"Discount", "折扣"}, {"MoneyTotal", "金额"}, {"DiscountMemo", "折扣说明"},
    {"ChangDiCode", "场地"}, {"SaleName", "销售员"}, {"CreateDateTime", "下单时间"}, {"Memo", "备注"}, {"PeiLName", "陪练员"}});
const Labels checkDetailLabels = labelsOf({{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "金额"},
    {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"}});
const Labels depositaLabels = labelsOf({{"CheckoutTypeName", "押金方式"}, {"CheckoutMoney", "押金金额"}});
const Labels redemptionLineLabels = labelsOf({{"ItemCode", "礼品编码"}, {"ItemName", "礼品名称"}, {"JiFen", "积分"},
    {"number", "数量"}, {"JiFenTotal", "积分合计"}});

// A number no checkout or redemption has: the lists under an empty list show empty.
const QString noNumber = QStringLiteral("XXXXXXXXXXXXXXXXXX");

} // namespace

THY_MemDetailDlg::THY_MemDetailDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemDetailDlg"));
    setWindowTitle(QStringLiteral("会员信息"));

    // The data sets belong to the dialog and are freed with it. They have to exist before the tabs
    // are built, because the binders, grids and connections below take them. The name given here
    // matters too: simpleRecordPage derives the name of its grid from it.
    auto dataSet = [this](const char *name) {
        auto *ds = new common::DataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setReadOnly(true);
        return ds;
    };
    qryMember = dataSet("qryMember");
    qryRcFree = dataSet("qryRcFree");
    qryCardio = dataSet("qryCardio");
    qryCheckOrder = dataSet("qryCheckOrder");
    qryOrderDetail = dataSet("qryOrderDetail");
    qryCheckDetail = dataSet("qryCheckDetail");
    qryDeposita = dataSet("qryDeposita");
    qryChuWu = dataSet("qryChuWu");
    qryPrivateTeach = dataSet("qryPrivateTeach");
    qryJFDH = dataSet("qryJFDH");
    qryJFDHDetail = dataSet("qryJFDHDetail");
    qryLeave = dataSet("qryLeave");

    lblMemberType = new QLabel(QStringLiteral("储值卡会员"), body());
    lblMemberType->setObjectName(QStringLiteral("lblMemberType"));
    QFont big = lblMemberType->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblMemberType->setFont(big);
    lblCreateDateTime = new QLabel(body());
    lblCreateDateTime->setObjectName(QStringLiteral("lblCreateDateTime"));
    lblCreateUser = new QLabel(body());
    lblCreateUser->setObjectName(QStringLiteral("lblCreateUser"));
    auto *header = new QHBoxLayout;
    header->addWidget(lblMemberType);
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("登记日期:"), body()));
    header->addWidget(lblCreateDateTime);
    header->addWidget(new QLabel(QStringLiteral("登记用户:"), body()));
    header->addWidget(lblCreateUser);

    pgc = new QTabWidget(body());
    pgc->setObjectName(QStringLiteral("pgc"));
    // This has to be the first tab. pgcChange and btnFindClick take index 0 for the member record
    // and any higher index n for entry n - 1 of m_lists.
    pgc->addTab(buildMemberTabs(), QStringLiteral("会员资料"));

    // Each list binds {card}, {from} and the day after {to}: a half-open range also holds
    // the rows of the last day that carry a time.
    const auto range = [](const char *column) {
        // arg puts the column into both %1 marks, so o.vouDate gives " AND o.vouDate >= ? AND
        // o.vouDate < ?". The leading blank is needed because the text is appended directly to a
        // WHERE condition.
        return QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(QLatin1String(column));
    };
    // In each list query the placeholder of the card comes before the two dates, since
    // btnFindClick binds one fixed order for all of them. A further placeholder would have to be
    // added there too.
    addRecordTab(QStringLiteral("入场费用"), qryRcFree,
        QStringLiteral("SELECT o.vouCode, o.vouDate, o.RCFree, s.ShouPaiName, g.ChuWuGuiName, c.ChangDiName, "
                       "o.CreateDateTime, o.CreateUser, o.Memo "
                       "FROM SY_OpenOrder o LEFT JOIN Bas_ShouPai s ON s.ShouPaiCode = o.ShouPaiCode "
                       "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = o.ChuWuGuiCode "
                       "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = o.ChangDiCode "
                       "WHERE o.CardCode = ? AND o.isCancel = 'n' AND o.isRCFree = 'y'") + range("o.vouDate")
            + QStringLiteral(" ORDER BY o.vouCode DESC"),
        {{"vouCode", "单据号"}, {"vouDate", "单据日期"}, {"RCFree", "入场费用"}, {"ShouPaiName", "手牌"},
         {"ChuWuGuiName", "储物柜"}, {"ChangDiName", "场地"}, {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"},
         {"Memo", "备注"}},
        simpleRecordPage(qryRcFree, "vouCode", {}));
    // A bill code other than the five named here shows an empty type. Only the amounts that moved
    // are summed, not the balances before and after, because a total of running balances would
    // mean nothing. applyKindToJournal looks up the fee and count columns by the names selected
    // here, so a renamed column has to be changed there as well.
    addRecordTab(QStringLiteral("充值消费"), qryCardio,
        QStringLiteral("SELECT c.vouCode, c.vouDate, CASE c.bill_no WHEN 'CZ' THEN '充值' WHEN 'ZZ' THEN '转账' WHEN 'XF' THEN '消费' "
                       "WHEN 'JF' THEN '积分' WHEN 'TK' THEN '退卡' ELSE '' END AS BillName, "
                       "c.lCardYuE, c.AddMoney, c.ZsMoney, c.CardYuE, c.lCardJiFen, c.AddJiFen, c.CardJiFen, "
                       "c.lShipFree, c.AddShipFree, c.ShipFreeTotal, c.lCardTime, c.AddTime, c.CardTime, "
                       "u.SU_NM, c.CreateDateTime, c.Memo "
                       "FROM HY_Cardio c LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser "
                       "WHERE c.CardCode = ?") + range("c.vouDate")
            + QStringLiteral(" ORDER BY c.CreateDateTime DESC"),
        {{"vouCode", "单据号"}, {"vouDate", "单据日期"}, {"BillName", "类型"}, {"lCardYuE", "原余额"},
         {"AddMoney", "发生金额"}, {"ZsMoney", "赠送金额"}, {"CardYuE", "卡余额"}, {"lCardJiFen", "原积分"},
         {"AddJiFen", "发生积分"}, {"CardJiFen", "卡积分"}, {"lShipFree", "原会费"}, {"AddShipFree", "发生会费"},
         {"ShipFreeTotal", "累计会费"}, {"lCardTime", "原次数"}, {"AddTime", "发生次数"}, {"CardTime", "卡余次"},
         {"SU_NM", "操作员"}, {"CreateDateTime", "操作时间"}, {"Memo", "备注"}},
        simpleRecordPage(qryCardio, "vouCode", {"AddMoney", "ZsMoney", "AddShipFree", "AddTime", "AddJiFen"}));

    // The checkouts paid partly or wholly by the card, with their lines, payments and the
    // deposits of their bill under them.
    {
        auto *page = new QWidget(pgc);
        auto *split = new QSplitter(Qt::Vertical, page);
        auto *checkouts = grid(split, qryCheckOrder, "grdCheckOrder");
        auto *under = new QWidget(split);
        auto *underLayout = new QHBoxLayout(under);
        auto *lines = grid(under, qryOrderDetail, "grdOrderDetail");
        auto *payments = grid(under, qryCheckDetail, "grdCheckDetail");
        grdDeposita = grid(under, qryDeposita, "grdDeposita");
        underLayout->addWidget(lines, 3);
        underLayout->addWidget(payments, 2);
        underLayout->addWidget(grdDeposita, 1);
        // The deposits start hidden; qryCheckOrderAfterScroll shows them once the selected bill
        // has some.
        grdDeposita->hide();
        (new QVBoxLayout(page))->addWidget(split);
        checkouts->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        lines->addSummary(QStringLiteral("MoneyTotal"), common::DataGrid::Summary::Sum, QStringLiteral("###0.00"));
        payments->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###0.00"));
        grdDeposita->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("###0.00"));
        // The card is looked for among the payments and not in k.CardCode, so a checkout opened
        // under another card is found too when this card paid part of it. With IN, a checkout that
        // the card paid in two parts still gives one row, where a join would give two. A NULL in
        // isCheckOut counts as not checked out.
        addRecordTab(QStringLiteral("结账账单"), qryCheckOrder,
            QStringLiteral(
                "SELECT k.vouDate, k.vouCode, k.opvouCode, o.ShouPaiCode, k.CardCode, k.ItemMoney, k.ItemDiscountMoney, "
                "k.HWFTotal, k.TotalMoney, k.TotalMoneyDiscountRate, k.TotalMoneyDiscountMoney, k.LtGiveMoney, "
                "k.DiscountTotal, k.RealMoney, k.CheckTimes, k.BanCiCode, k.CheckOutUser, k.CheckOutDateTime, "
                "o.MergevouCode, o.SubShouPaiCode, m.MemberName, t.CardTypeName, g.ChuWuGuiName, c.ChangDiName, ")
                + kindName.arg(QStringLiteral("k.MemberType")) + QStringLiteral(
                " AS MemberTypeName "
                "FROM SY_CheckOrder k LEFT JOIN SY_OpenOrder o ON o.vouCode = k.opvouCode "
                "LEFT JOIN HY_Member m ON m.CardCode = k.CardCode LEFT JOIN HY_CardType t ON t.CardTypeCode = k.CardTypeCode "
                "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = o.ChuWuGuiCode LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = o.ChangDiCode "
                "WHERE k.vouCode IN (SELECT d.vouCode FROM SY_CheckDetail d "
                "WHERE d.CheckoutTypeCode = 'CzCard' AND d.CardCode <> '' AND d.CardCode = ?) "
                "AND COALESCE(k.isCheckOut, 'n') = 'y'") + range("k.vouDate"),
            {{"vouDate", "结账日期"}, {"vouCode", "结账单号"}, {"opvouCode", "开单单号"}, {"ShouPaiCode", "手牌"},
             {"CardCode", "会员卡号"}, {"ItemMoney", "项目金额"}, {"ItemDiscountMoney", "项目折扣"}, {"HWFTotal", "服务费"},
             {"TotalMoney", "应收金额"}, {"TotalMoneyDiscountRate", "整单折扣率"}, {"TotalMoneyDiscountMoney", "整单折扣"},
             {"LtGiveMoney", "抹零"}, {"DiscountTotal", "优惠合计"}, {"RealMoney", "实收金额"}, {"CheckTimes", "结账次数"},
             {"BanCiCode", "班次"}, {"CheckOutUser", "结账用户"}, {"CheckOutDateTime", "结账时间"},
             {"MergevouCode", "联单号"}, {"SubShouPaiCode", "联单手牌"}, {"MemberName", "会员姓名"},
             {"CardTypeName", "卡类型"}, {"ChuWuGuiName", "储物柜"}, {"ChangDiName", "场地"}, {"MemberTypeName", "卡种"}},
            page);
        // Moving to another checkout refills the three lists below. btnFindClick silences this
        // signal while it opens the list and makes the call itself afterwards.
        connect(qryCheckOrder, &common::DataSet::currentRowChanged, this, &THY_MemDetailDlg::qryCheckOrderAfterScroll);
    }

    // A hire type other than the two known codes is shown as its raw code, so that it is not lost
    // from the list.
    addRecordTab(QStringLiteral("储柜租用"), qryChuWu,
        QStringLiteral("SELECT w.vouCode, w.vouDate, g.ChuWuGuiName, y.ChuWuGuiTypeName, "
                       "CASE w.HireType WHEN 'CZ' THEN '长期' WHEN 'LZ' THEN '临时' ELSE w.HireType END AS HireTypeName, "
                       "w.BegDate, w.EndDate, w.HireMoney, w.HireTotal, b.BanCiName, w.CreateUser, w.CreateDateTime, "
                       "w.MC_NM, w.shUser, w.shDate, w.Memo "
                       "FROM SY_ChuWu w LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = w.ChuWuGuiCode "
                       "LEFT JOIN Bas_ChuWuGuiType y ON y.ChuWuGuiTypeCode = g.ChuWuGuiTypeCode "
                       "LEFT JOIN Sys_BanCi b ON b.BanCiCode = w.BanCiCode "
                       "WHERE w.CardCode = ?") + range("w.vouDate") + QStringLiteral(" ORDER BY w.vouCode DESC"),
        {{"vouCode", "单据号"}, {"vouDate", "单据日期"}, {"ChuWuGuiName", "储物柜"}, {"ChuWuGuiTypeName", "储物柜类型"},
         {"HireTypeName", "租用类型"}, {"BegDate", "开始日期"}, {"EndDate", "结束日期"}, {"HireMoney", "租金"},
         {"HireTotal", "租金合计"}, {"BanCiName", "班次"}, {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"},
         {"MC_NM", "机器名"}, {"shUser", "退租用户"}, {"shDate", "退租时间"}, {"Memo", "备注"}},
        simpleRecordPage(qryChuWu, "vouCode", {"HireMoney", "HireTotal"}));
    // The remaining lessons are the total less the used ones. COALESCE lets a missing number count
    // as 0: 12 lessons with no used number leave 12, where a plain subtraction would give NULL.
    addRecordTab(QStringLiteral("私教购买"), qryPrivateTeach,
        QStringLiteral("SELECT t.vouCode, t.vouDate, p.pname AS Pname, t.Price, t.Number, t.MoneyTotal, t.GiveNumber, "
                       "t.NumberTotal, t.UseNumber, COALESCE(t.NumberTotal, 0) - COALESCE(t.UseNumber, 0) AS wUseNumber, t.Memo "
                       "FROM SY_PrivateTeach t LEFT JOIN HR_Personnel p ON p.pnl = t.pnl "
                       "WHERE t.CardCode = ?") + range("t.vouDate") + QStringLiteral(" ORDER BY t.vouCode DESC"),
        {{"vouCode", "单据号"}, {"vouDate", "单据日期"}, {"Pname", "教练"}, {"Price", "单价"}, {"Number", "购买节数"},
         {"MoneyTotal", "金额"}, {"GiveNumber", "赠送节数"}, {"NumberTotal", "总节数"}, {"UseNumber", "已上节数"},
         {"wUseNumber", "剩余节数"}, {"Memo", "备注"}},
        simpleRecordPage(qryPrivateTeach, "vouCode", {"MoneyTotal"}));

    // The redemptions with their lines.
    {
        auto *page = new QWidget(pgc);
        auto *split = new QSplitter(Qt::Vertical, page);
        auto *redemptions = grid(split, qryJFDH, "grdJFDH");
        redemptions->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        auto *lines = grid(split, qryJFDHDetail, "grdJFDHDetail");
        lines->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        for (const char *f : {"JiFen", "number", "JiFenTotal"})
            lines->addSummary(QString::fromLatin1(f), common::DataGrid::Summary::Sum, QStringLiteral("###0.00"));
        (new QVBoxLayout(page))->addWidget(split);
        addRecordTab(QStringLiteral("积分兑换"), qryJFDH,
            QStringLiteral("SELECT vouCode, vouDate, CreateDateTime, JiFenTotal, shUser, shdate, Memo "
                           "FROM HY_PointRedemption WHERE CardCode = ?") + range("vouDate") + QStringLiteral(" ORDER BY vouCode DESC"),
            {{"vouCode", "单据号"}, {"vouDate", "单据日期"}, {"CreateDateTime", "登记时间"}, {"JiFenTotal", "积分合计"},
             {"shUser", "审核人"}, {"shdate", "审核日期"}, {"Memo", "备注"}},
            page);
        connect(qryJFDH, &common::DataSet::currentRowChanged, this, &THY_MemDetailDlg::qryJFDHAfterScroll);
    }
    // These rows have no voucher number, so the row count is attached to the leave date instead.
    addRecordTab(QStringLiteral("请假销假"), qryLeave,
        QStringLiteral("SELECT lvDate, lvBegDate, lvEndDate, CancelDate, shUser, shdate, CreateUser, CreateDateTime, Memo "
                       "FROM HY_Cardleave WHERE CardCode = ?") + range("lvDate") + QStringLiteral(" ORDER BY CreateDateTime DESC"),
        {{"lvDate", "请假日期"}, {"lvBegDate", "开始日期"}, {"lvEndDate", "结束日期"}, {"CancelDate", "销假日期"},
         {"shUser", "审核人"}, {"shdate", "审核日期"}, {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"},
         {"Memo", "备注"}},
        simpleRecordPage(qryLeave, "lvDate", {}));
    // Connected after the last tab was added. A tab widget reports a change when it gets its first
    // tab, and at that point the date boxes that btnFindClick reads do not exist.
    connect(pgc, &QTabWidget::currentChanged, this, &THY_MemDetailDlg::pgcChange);

    edtStartDate = new QDateEdit(body());
    edtStartDate->setObjectName(QStringLiteral("edtStartDate"));
    edtEndDate = new QDateEdit(body());
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    for (QDateEdit *d : {edtStartDate, edtEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    btnFind = new QPushButton(QStringLiteral("查询"), body());
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setAutoDefault(false);
    connect(btnFind, &QPushButton::clicked, this, &THY_MemDetailDlg::btnFindClick);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期"), body()));
    bar->addWidget(edtStartDate);
    bar->addWidget(new QLabel(QStringLiteral("至"), body()));
    bar->addWidget(edtEndDate);
    bar->addWidget(btnFind);
    bar->addStretch();

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(pgc, 1);
    layout->addLayout(bar);
    resize(1000, 700);
}

// Makes a grid with a binder of its own that ties it to one data set. The binder belongs to the
// dialog and not to the page, so it stays alive wherever the grid is placed.
common::DataGrid *THY_MemDetailDlg::grid(QWidget *parent, common::DataSet *data, const char *name)
{
    auto *g = new common::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    (new common::FieldBinder(data, this))->bind(g);
    return g;
}

QWidget *THY_MemDetailDlg::simpleRecordPage(common::DataSet *data, const char *countField, std::initializer_list<const char *> sums)
{
    auto *page = new QWidget(pgc);
    // Dropping the first three letters turns qryRcFree into grdRcFree, so the data set's name must
    // begin with a prefix of that length. The bytes are kept in a variable because grid receives
    // only a pointer to them.
    const QByteArray name = QByteArrayLiteral("grd") + data->objectName().mid(3).toLatin1();
    auto *g = grid(page, data, name.constData());
    (new QVBoxLayout(page))->addWidget(g);
    g->addSummary(QString::fromLatin1(countField), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    for (const char *sum : sums)
        g->addSummary(QString::fromLatin1(sum), common::DataGrid::Summary::Sum, QStringLiteral("###0.00"));
    return page;
}

void THY_MemDetailDlg::addRecordTab(const QString &caption, common::DataSet *data, const QString &sql,
                                    std::initializer_list<std::pair<const char *, const char *>> labels, QWidget *page)
{
    // The list and its tab are appended in the same step, which keeps the two in the same order. A
    // history tab added to pgc by any other way would shift the tabs behind it away from their
    // queries.
    m_lists.append({page, data, sql, labelsOf(labels)});
    pgc->addTab(page, caption);
}

QWidget *THY_MemDetailDlg::buildMemberTabs()
{
    // The boxes of the record share this one binder on qryMember, so they follow the same member
    // row. A field added to a grid below must be a column of HY_MemberView.
    auto *binder = new common::FieldBinder(qryMember, this);
    pgcMember = new QTabWidget(pgc);
    pgcMember->setObjectName(QStringLiteral("pgcMember"));

    // 基本信息: the member, his photo and his card.
    auto *basic = new QWidget(pgcMember);
    auto *person = new QWidget(basic);
    FieldGrid p(person, binder, 3);
    const std::pair<const char *, const char *> personFields[] = {
        {"会员姓名", "MemberName"}, {"证件类型", "Certificate_Nm"}, {"证件号码", "IDNumber"}, {"出生日期", "Birthday"},
        {"性别", "SexName"}, {"国籍", "Country_Nm"}, {"省份", "SF_Name"}, {"城市", "Cs_Name"}, {"地区", "QY_Name"},
        {"户籍地址", "HJAddress"}, {"现居省份", "XJSF_Name"}, {"城市", "XJCs_Name"}, {"地区", "XJQY_Name"},
        {"现居地址", "XJAddress"}, {"固定电话", "DianHua"}, {"电话分机", "DHFenJi"}, {"手机号码", "Mobile"},
        {"民族", "MZ_Name"}};
    for (const auto &[label, field] : personFields)
        p.add(label, field);
    const QList<CodeList> lists = codeLists();
    auto codeBox = [&](const CodeList &list, QWidget *parent) {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbx") + QString::fromLatin1(list.field));
        // The item data is the code as stored, padded to the width of its list. Width 2 turns the
        // first entry into "01", while width 1 gives "1". The width is only a minimum, so the
        // twelfth entry of a list of width 1 still becomes "12".
        for (int i = 0; i < list.names.size(); ++i)
            box->addItem(list.names.at(i), QStringLiteral("%1").arg(i + 1, list.width, 10, QLatin1Char('0')));
        box->setEnabled(false);
        binder->bind(box, QString::fromLatin1(list.field));
        return box;
    };
    p.place("婚姻状况", codeBox(lists.at(0), person));
    for (const auto &[label, field] : {std::pair{"QQ号码", "QQ"}, {"介绍人卡号", "JSRCardNumber"}, {"备注一", "Memo1"}, {"备注二", "Memo2"}})
        p.add(label, field);

    auto *card = new QGroupBox(QStringLiteral("会员卡"), basic);
    FieldGrid c(card, binder, 3);
    const std::pair<const char *, const char *> cardFields[] = {
        {"卡类型", "CardTypeName"}, {"会员卡号", "CardCode"}, {"卡状态", "CardStatusName"}, {"卡余额", "CardYuE"},
        {"卡积分", "CardJiFen"}, {"累计充值", "CZMoneyTotal"}, {"累计消费", "XFMoneyTotal"}, {"累计积分", "JiFenTotal"},
        {"发卡日期", "FkDate"}, {"启用日期", "CardStartDate"}, {"有效日期", "CardEndDate"}, {"会籍顾问", "ConsultantPame"},
        {"私人教练", "TrainerPname"}, {"最后消费时间", "LastXFDateTime"}, {"销售员", "SalePname"}};
    for (const auto &[label, field] : cardFields)
        c.add(label, field);
    auto *overdraft = new QCheckBox(QStringLiteral("允许透支 额度"), card);
    overdraft->setObjectName(QStringLiteral("chkisOverdraft"));
    overdraft->setEnabled(false);
    binder->bind(overdraft, QStringLiteral("isOverdraft"));
    QLineEdit *amount = readOnlyBox(card, QStringLiteral("Overdraft"));
    binder->bind(amount, QStringLiteral("Overdraft"));
    // The fifteen card fields fill rows 0 to 4 at three pairs a row, so the overdraft goes to row
    // 5 and the group of counts to row 6.
    const int row = c.nextRow();
    // The check box carries its own caption and takes the label's cell, which is why this pair
    // goes into the layout directly and not through place.
    c.layout()->addWidget(overdraft, row, 0);
    c.layout()->addWidget(amount, row, 1);
    GJiCi = new QGroupBox(card);
    GJiCi->setObjectName(QStringLiteral("GJiCi"));
    FieldGrid counts(GJiCi, binder, 5);
    for (const auto &[label, field] : {std::pair{"卡余次", "CardTime"}, {"充值次数", "CZTimeTotal"}, {"消费次数", "XFTimeTotal"},
                                       {"本期会费", "CardShipFree"}, {"累计会费", "ShipFreeTotal"}})
        counts.add(label, field);
    // Six grid columns are the full width of three label and box pairs.
    c.layout()->addWidget(GJiCi, row + 1, 0, 1, 6);

    imgPhoto = pictureBox(basic, "imgPhoto", QSize(179, 220));
    auto *photoColumn = new QVBoxLayout;
    photoColumn->addWidget(imgPhoto);
    photoColumn->addWidget(new QLabel(QStringLiteral("最佳尺寸358*441像素"), basic));
    photoColumn->addStretch();
    auto *basicLayout = new QGridLayout(basic);
    basicLayout->addWidget(person, 0, 0);
    basicLayout->addLayout(photoColumn, 0, 1);
    basicLayout->addWidget(card, 1, 0, 1, 2);
    pgcMember->addTab(basic, QStringLiteral("基本信息"));

    // 详细信息: the rest of the record, the two-dimensional code and the hobbies.
    auto *detail = new QWidget(pgcMember);
    auto *more = new QWidget(detail);
    FieldGrid d(more, binder, 3);
    for (const auto &[label, field] : {std::pair{"紧急联络人姓名", "JJLLRXM"}, {"紧急联络人关系", "JJLLRGX"},
                                       {"紧急联络人电话", "JJLLRDH"}, {"紧急联络人地址", "JJLLRDZ"}})
        d.add(label, field);
    // The numbers given to lists.at follow the order in codeLists, where the animal sign comes
    // before the star sign although it is shown after it here.
    d.place("星座", codeBox(lists.at(2), more));
    d.place("生肖", codeBox(lists.at(1), more));
    d.add("体重(kg)", "TZ");
    d.add("身高(cm)", "SG");
    d.place("血型", codeBox(lists.at(3), more));
    for (const auto &[label, field] : {std::pair{"职业", "ZYName"}, {"传真号码", "ChuanZhen"}, {"传真分机", "CZFenJi"},
                                       {"电子邮箱", "Email"}, {"社保卡号", "HealthCardNumber"}})
        d.add(label, field);
    d.place("政治面貌", codeBox(lists.at(4), more));
    for (const auto &[label, field] : {std::pair{"宗教信仰", "ZJXYName"}, {"微博", "WeiBo"}, {"微信", "WeiXin"},
                                       {"车牌", "ChePai"}, {"职位", "ZWName"}})
        d.add(label, field);
    d.place("文化程度", codeBox(lists.at(5), more));
    imgTwoCode = pictureBox(detail, "imgTwoCode", QSize(160, 160));
    // This stays without pages here. BuildHobbyTabs fills it once a member is loaded, since the
    // hobby types come from the database.
    rzpgcntrl1 = new QTabWidget(detail);
    rzpgcntrl1->setObjectName(QStringLiteral("rzpgcntrl1"));
    auto *detailLayout = new QGridLayout(detail);
    detailLayout->addWidget(more, 0, 0);
    detailLayout->addWidget(imgTwoCode, 0, 1, Qt::AlignTop);
    detailLayout->addWidget(rzpgcntrl1, 1, 0, 1, 2);
    pgcMember->addTab(detail, QStringLiteral("详细信息"));

    auto *life = new QWidget(pgcMember);
    imgLifePhoto = pictureBox(life, "imgLifePhoto", QSize(480, 360));
    (new QVBoxLayout(life))->addWidget(imgLifePhoto, 0, Qt::AlignCenter);
    pgcMember->addTab(life, QStringLiteral("生活彩照"));

    connect(qryMember, &common::DataSet::currentRowChanged, this, &THY_MemDetailDlg::qryMemberAfterScroll);
    return pgcMember;
}

void THY_MemDetailDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    const QDate today = common::clock::today();
    // The period starts as the first of the current month up to today, and is set anew at each
    // show.
    edtStartDate->setDate(QDate(today.year(), today.month(), 1));
    edtEndDate->setDate(today);
    try {
        qryMember->close();
        qryMember->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ?"), {CardCode});
        qryMember->open();
        // Called here as well as by the row signal, so that hobbies and pictures are brought up to
        // date whether or not the opening reported a row change. A second run does no harm,
        // because BuildHobbyTabs clears its tabs first.
        qryMemberAfterScroll();
    } catch (const db::DbError &e) {
        qWarning("member detail: %s", qPrintable(e.technical()));
    }
    // The kind stays empty when the query failed or found no member. The group of counts is then
    // hidden and the texts in the header are left as they were.
    const QString kind = qryMember->isActive() && !qryMember->isEmpty() ? qryMember->current().text(QStringLiteral("MemberType")) : QString();
    const auto countLabel = [this](const char *field) { return GJiCi->findChild<QLineEdit *>(QStringLiteral("edt") + QLatin1String(field)); };
    const bool countsShown = kind == QLatin1String("2") || kind == QLatin1String("3");
    GJiCi->setVisible(countsShown);
    // A time card has no count: only its fees are shown.
    for (const char *field : {"CardTime", "CZTimeTotal", "XFTimeTotal"}) {
        QLineEdit *box = countLabel(field);
        const int at = GJiCi->layout()->indexOf(box);
        box->setVisible(kind != QLatin1String("3"));
        // The item before a box is its label, as FieldGrid::place added them: the box of CardTime
        // has index 1 and its label index 0. The test also covers -1, which indexOf gives for a
        // widget that is not in the layout.
        if (at > 0)
            GJiCi->layout()->itemAt(at - 1)->widget()->setVisible(kind != QLatin1String("3"));
    }
    // The three known kinds have fixed captions. Another kind takes its name from the member row,
    // and without a kind the caption does not change.
    if (kind == QLatin1String("1"))
        lblMemberType->setText(QStringLiteral("储值卡会员"));
    else if (kind == QLatin1String("2"))
        lblMemberType->setText(QStringLiteral("计次卡会员"));
    else if (kind == QLatin1String("3"))
        lblMemberType->setText(QStringLiteral("时段卡会员"));
    else if (!kind.isEmpty())
        lblMemberType->setText(qryMember->current().text(QStringLiteral("MemberTypeName")) + QStringLiteral("会员"));
    if (qryMember->isActive() && !qryMember->isEmpty()) {
        lblCreateDateTime->setText(qryMember->current().text(QStringLiteral("CreateDateTime")));
        lblCreateUser->setText(qryMember->current().text(QStringLiteral("CreateUser")));
    }
    // Each show starts on the member record. The history lists are not refreshed here; each is
    // queried again when its tab is chosen, and so uses the present card and dates.
    pgc->setCurrentIndex(0);
}

// Which journal columns a card kind shows: a stored-value card neither fees nor counts, a
// count card both, a time card its fees only.
void THY_MemDetailDlg::applyKindToJournal()
{
    const QString kind = qryMember->isActive() && !qryMember->isEmpty() ? qryMember->current().text(QStringLiteral("MemberType")) : QString();
    const bool fees = kind != QLatin1String("1");
    // A kind other than 1 and 3 shows the counts, and that includes an empty one. When the member
    // could not be read, the journal therefore shows all its columns instead of hiding some.
    const bool counts = kind != QLatin1String("1") && kind != QLatin1String("3");
    for (const char *f : {"lShipFree", "AddShipFree", "ShipFreeTotal"})
        qryCardio->field(QString::fromLatin1(f)).setVisible(fees);
    for (const char *f : {"lCardTime", "AddTime", "CardTime"})
        qryCardio->field(QString::fromLatin1(f)).setVisible(counts);
}

// Runs a query on a data set and then labels its columns. The data set is closed first, so that no
// old rows remain if the new query fails. The labels are set again after each opening, and one
// whose field is not in the result is passed over. A DbError goes on to the caller, and the
// callers here catch it.
void THY_MemDetailDlg::openList(common::DataSet *data, const QString &sql, const db::Params &params, const Labels &labels)
{
    data->close();
    data->setQuery(common::PubDM->AdoConn, sql, params);
    data->open();
    for (const auto &[field, label] : labels)
        if (data->hasField(field))
            data->field(field).setLabel(label);
}

void THY_MemDetailDlg::pgcChange(int index)
{
    // Choosing a history tab loads its list at once with the dates in the boxes. Index 0 is the
    // member record, which FormShow has already loaded.
    if (index > 0)
        btnFindClick();
}

void THY_MemDetailDlg::btnFindClick()
{
    const int index = pgc->currentIndex();
    // On the member record the find button has no list to run, and the upper bound guards the
    // access to m_lists below.
    if (index <= 0 || index > m_lists.size())
        return;
    const RecordList &list = m_lists.at(index - 1);
    // The order matches the placeholders: card, first day, day after the last. With the 31st as
    // the last day the bound is the start of the 1st, so a row from 18:30 on the 31st is still
    // found.
    const db::Params params{CardCode, edtStartDate->date(), edtEndDate->date().addDays(1)};
    // The lists under the checkouts and the redemptions are filled once, after the list opened.
    const bool hasListsUnder = list.data == qryCheckOrder || list.data == qryJFDH;
    // While the list is opening, each row change would otherwise run the queries for the lists
    // below it, three at a time for a checkout.
    if (hasListsUnder)
        list.data->blockSignals(true);
    try {
        openList(list.data, list.sql, params, list.labels);
        if (list.data == qryCardio)
            applyKindToJournal();
    } catch (const db::DbError &e) {
        qWarning("member detail: %s", qPrintable(e.technical()));
        // A list that failed is closed, so the calls below find no current row and do not fill the
        // lower lists from an old one.
        list.data->close();
    }
    if (hasListsUnder) {
        // The DbError was caught above, so a failed query also reaches this line and the data set
        // does not stay silent. The signals have to be on again before the user can move to
        // another row.
        list.data->blockSignals(false);
        if (list.data == qryCheckOrder)
            qryCheckOrderAfterScroll();
        else
            qryJFDHAfterScroll();
    }
}

void THY_MemDetailDlg::qryMemberAfterScroll()
{
    BuildHobbyTabs();
    LoadMemberPhotos();
}

void THY_MemDetailDlg::qryCheckOrderAfterScroll()
{
    // current() is read only when the list is open and has a row. Otherwise noNumber is passed:
    // the queries still run and bring their columns and labels, but no rows.
    const bool any = qryCheckOrder->isActive() && !qryCheckOrder->isEmpty() && qryCheckOrder->current().isValid();
    const QString checkout = any ? qryCheckOrder->current().text(QStringLiteral("vouCode")) : noNumber;
    const QString bill = any ? qryCheckOrder->current().text(QStringLiteral("opvouCode")) : noNumber;
    try {
        openList(qryOrderDetail, orderDetailSql, {bill}, orderDetailLabels);
        openList(qryCheckDetail, checkDetailSql, {checkout}, checkDetailLabels);
        openList(qryDeposita, depositaSql, {bill}, depositaLabels);
    } catch (const db::DbError &e) {
        qWarning("member detail: %s", qPrintable(e.technical()));
    }
    // The deposits take up room only for a bill that has some, so this is decided again for each
    // checkout.
    grdDeposita->setVisible(qryDeposita->isActive() && !qryDeposita->isEmpty());
}

// Refills the lines of the selected redemption. It runs on each move to another row, and once from
// btnFindClick after the list was opened with its signals blocked.
void THY_MemDetailDlg::qryJFDHAfterScroll()
{
    const bool any = qryJFDH->isActive() && !qryJFDH->isEmpty() && qryJFDH->current().isValid();
    try {
        openList(qryJFDHDetail, redemptionLinesSql, {any ? qryJFDH->current().text(QStringLiteral("vouCode")) : QString()},
                 redemptionLineLabels);
    } catch (const db::DbError &e) {
        qWarning("member detail: %s", qPrintable(e.technical()));
    }
}

void THY_MemDetailDlg::BuildHobbyTabs()
{
    // removeTab only takes the page out of the tab widget and does not free it, hence the delete.
    // Working from the last tab backwards leaves the indexes of the others unchanged.
    while (rzpgcntrl1->count() > 0) {
        QWidget *page = rzpgcntrl1->widget(rzpgcntrl1->count() - 1);
        rzpgcntrl1->removeTab(rzpgcntrl1->count() - 1);
        delete page;
    }
    try {
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral(
            "SELECT AiHaoTypeCode, AiHaoTypeName FROM Sys_AiHaoType WHERE COALESCE(isStop, 'n') = 'n' "
            "ORDER BY OrderID, AiHaoTypeCode"));
        // The types are read out completely before the first tab is made, because AddHobbyTab runs
        // queries of its own on the same connection. A type without a stop mark counts as in use.
        QList<std::pair<QString, QString>> types;
        while (q.next())
            types.append({db::value::text(q.value(0)), db::value::text(q.value(1))});
        for (const auto &[code, name] : types)
            AddHobbyTab(code, name);
    } catch (const db::DbError &e) {
        qWarning("member detail: %s", qPrintable(e.technical()));
    }
    if (rzpgcntrl1->count() > 0)
        rzpgcntrl1->setCurrentIndex(0);
}

// Adds the tab of one hobby type with the member's hobbies ticked. A DbError from its queries
// passes to BuildHobbyTabs, which logs it and adds no further tabs; those made so far stay,
// including this one, since it is added before the queries run.
void THY_MemDetailDlg::AddHobbyTab(const QString &typeCode, const QString &typeName)
{
    auto *list = new QListWidget(rzpgcntrl1);
    list->setObjectName(QStringLiteral("ckLst") + typeCode);
    // Four columns: the items flow left to right and wrap.
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setGridSize(QSize(180, 24));
    list->setEnabled(false);
    const int tab = rzpgcntrl1->addTab(list, typeName);
    rzpgcntrl1->setTabToolTip(tab, typeCode);

    const db::Database &db = common::PubDM->AdoConn;
    // The member's codes are collected first, so that each item needs only a lookup. If he holds A
    // and C while the type offers A and B, A is ticked, B is not, and C does not appear.
    QSet<QString> held;
    QSqlQuery mine = db.run(QStringLiteral("SELECT AiHaoCode FROM HY_AiHao WHERE CardCode = ? AND AiHaoTypeCode = ?"),
                            {CardCode, typeCode});
    while (mine.next())
        held.insert(db::value::text(mine.value(0)));
    QSqlQuery all = db.run(QStringLiteral("SELECT AiHaoCode, AiHaoName FROM Sys_AiHao WHERE AiHaoTypeCode = ? "
                                          "AND COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, AiHaoCode"), {typeCode});
    while (all.next()) {
        const QString code = db::value::text(all.value(0));
        // The item keeps the code and the name apart: the name is shown, the code is its data.
        auto *item = new QListWidgetItem(db::value::text(all.value(1)), list);
        item->setData(Qt::UserRole, code);
        // This replaces the default flags, so an item can be neither selected nor edited. The list
        // is disabled as well, and the ticks are there to be read only.
        item->setFlags(Qt::ItemIsUserCheckable);
        item->setCheckState(held.contains(code) ? Qt::Checked : Qt::Unchecked);
    }
}

void THY_MemDetailDlg::LoadMemberPhotos()
{
    const bool shown = qryMember->isActive() && !qryMember->isEmpty();
    // The card is taken from the row that was found and not from CardCode, so a photo row is never
    // made for a card that has no member.
    const QString card = shown ? qryMember->current().text(QStringLiteral("CardCode")) : QString();
    // These stay null when there is no member, no photo row or a database error, and showJpeg then
    // empties the three boxes.
    QVariant photo1, photo2, twoCode;
    // A card code that names no card leaves the pictures empty and adds nothing.
    if (!card.isEmpty()) {
        try {
            const db::Database &db = common::PubDM->AdoConn;
            QSqlQuery q = db.run(QStringLiteral("SELECT Photo1, Photo2, TwoCode FROM HY_Photo WHERE CardCode = ?"), {card});
            if (q.next()) {
                photo1 = q.value(0);
                photo2 = q.value(1);
                twoCode = q.value(2);
            } else {
                // The inner try keeps this one failure out of the log, while a failed read of the
                // photos is still logged by the outer one. The new row is not read back, so the
                // boxes stay empty this time.
                try {
                    db::members::addMemberPhotoRow(db, card);
                } catch (const db::DbError &) {
                    // Another terminal or desk made the row at the same moment: it is there.
                }
            }
        } catch (const db::DbError &e) {
            qWarning("member detail: %s", qPrintable(e.technical()));
        }
    }
    // This stands after the error handling so that it runs in every case, and pictures of the
    // member shown before are replaced or cleared.
    showJpeg(imgPhoto, photo1);
    showJpeg(imgLifePhoto, photo2);
    showJpeg(imgTwoCode, twoCode);
}

} // namespace terminal
