// The tables of the application shell and of the settings and rights it reads, with their
// initial data: modules, the coded club settings, the document-number rules, the club row
// and the built-in user admin.
#include "../Schema.h"

namespace db::schema {

namespace {

// Each statement goes through ctx.ddl because column types and defaults such as {DATETIME},
// {IDENTITY} and {NOW} are placeholders, not SQL. The tables are created without IF NOT EXISTS, so
// this can run only once on a database. No table here declares a foreign key: a user's SR_ID or a
// privilege's MN_ID may name a row that does not exist, and deleting a role leaves its privileges
// behind unless the deleting code removes them.
void createTables(const StepContext &ctx)
{
    // Only cm_id is required. The row written by insertClubAndAdmin leaves the VisualCard port,
    // head and foot columns null, so readers must accept null there.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_Parameter (
        cm_id VARCHAR(20) NOT NULL PRIMARY KEY,
        cm_name VARCHAR(100), cm_tel VARCHAR(40), cm_addr VARCHAR(200),
        StartTime VARCHAR(5),
        JiFenRule VARCHAR(1), JiFenRate NUMERIC(19,4),
        isVisualCard VARCHAR(1), VisualCardCom VARCHAR(5),
        VisualCardHead1 VARCHAR(60), VisualCardHead2 VARCHAR(60), VisualCardHead3 VARCHAR(60),
        VisualCardHead4 VARCHAR(60), VisualCardHead5 VARCHAR(60),
        VisualCardFoot1 VARCHAR(60), VisualCardFoot2 VARCHAR(60), VisualCardFoot3 VARCHAR(60),
        VisualCardFoot4 VARCHAR(60), VisualCardFoot5 VARCHAR(60)))"));

    // A new workstation's row is one INSERT of MC_NM: every start-up default lives here.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_LocalConfig (
        MC_NM VARCHAR(16) NOT NULL PRIMARY KEY,
        RptPrintFormat VARCHAR(1),
        isRCDYXP VARCHAR(1) DEFAULT 'n', isJCKRCDYXP VARCHAR(1), isSDKRCDYXP VARCHAR(1), isKSKRCDYXP VARCHAR(1),
        isRCSRSP VARCHAR(1) DEFAULT 'y', isCZDYXP VARCHAR(1) DEFAULT 'y',
        isCheckOutLC VARCHAR(1) DEFAULT '1', isChuWuGuiSetKX VARCHAR(1) DEFAULT '1',
        ItemCode VARCHAR(20), storeCode VARCHAR(20), StoreSpaceCode VARCHAR(20),
        isDYYJD VARCHAR(1) DEFAULT 'y', isDefaultCheckMoney VARCHAR(1) DEFAULT 'y',
        MainForm VARCHAR(1) DEFAULT '1',
        SPKDRefreshRate INTEGER DEFAULT 3, CDKDRefreshRate INTEGER DEFAULT 3, CWGRefreshRate INTEGER DEFAULT 3,
        isOpenEarlyWarning VARCHAR(1) DEFAULT 'n', isSPStatusShow VARCHAR(1), ShouPaiForm VARCHAR(1),
        isCustomerDisplay VARCHAR(1) DEFAULT 'n', CustomerDisplayModel VARCHAR(1), CustomerDisplayCom VARCHAR(5),
        isCashBox VARCHAR(1) DEFAULT 'n', CashBoxPath VARCHAR(255),
        isCardInterFace VARCHAR(1) DEFAULT 'n', CardInterface VARCHAR(1),
        isSuccessVoice VARCHAR(1) DEFAULT 'n', isFaileVoice VARCHAR(1) DEFAULT 'n',
        isJZCWGKX VARCHAR(1),
        CheckPrintDevice VARCHAR(100), RCPrintDevice VARCHAR(100), RptPrintDevice VARCHAR(100)))"));

    // Every value is text, numbers and switches alike, so readers convert it themselves. MK_ID has
    // no default and may not be null: an insert must name the module along with the setting.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_iniSet (
        iniCode VARCHAR(6) NOT NULL PRIMARY KEY,
        iniName VARCHAR(30) NOT NULL,
        iniValue VARCHAR(200),
        Memo VARCHAR(200),
        MK_ID VARCHAR(3) NOT NULL))"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_MoKuai (
        MK_ID VARCHAR(3) NOT NULL PRIMARY KEY,
        MK_Name VARCHAR(40)))"));

    // Only MN_ID is unique. Two rows may open the same form, as 700162 and 700163 do with
    // SY_PLTcDetailfrm, and a later step that reuses an id fails on the primary key. No column
    // holds the module; an id such as 700160 begins with it.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_Menu (
        MN_ID VARCHAR(6) NOT NULL PRIMARY KEY,
        MN_Name VARCHAR(40) NOT NULL,
        FormName VARCHAR(60),
        FormStyle VARCHAR(1),
        isPOSPrint VARCHAR(1) DEFAULT 'n'))"));

    // Among the flags only isDisabled has a default. A role inserted without the others holds null
    // in them rather than 'n', so a test for either letter has to allow for null.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_Roles (
        SR_ID VARCHAR(8) NOT NULL PRIMARY KEY,
        SR_NM VARCHAR(40),
        isDisabled VARCHAR(1) DEFAULT 'n',
        SR_RF VARCHAR(300), SR_UR VARCHAR(8), SR_MA VARCHAR(60), SR_TM VARCHAR(28),
        isItemXiaDan VARCHAR(1), isItemCancel VARCHAR(1), isItemGive VARCHAR(1), isBillCancel VARCHAR(1),
        isTheCheckOut VARCHAR(1), isShouYaJin VARCHAR(1), isGuaZhang VARCHAR(1), isQianDan VARCHAR(1),
        isPaoDan VARCHAR(1), isDiscount VARCHAR(1), DiscountRate NUMERIC(19,4), isEditPrice VARCHAR(1),
        isCheckOut VARCHAR(1), isChangeNumber VARCHAR(1)))"));

    // SU_PS holds a password hash, as the admin row shows, hence its width. SR_ID may be null: the
    // built-in admin is stored without a role. SU_ST is 'n' unless the insert says otherwise.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_user (
        SU_ID VARCHAR(8) NOT NULL PRIMARY KEY,
        SU_CardNo VARCHAR(30),
        SU_PS VARCHAR(255),
        SU_NM VARCHAR(40),
        SU_MA VARCHAR(60),
        SU_TM VARCHAR(28),
        SR_ID VARCHAR(8),
        SU_ST VARCHAR(1) DEFAULT 'n',
        isDisabled VARCHAR(1) DEFAULT 'n',
        FACE_IDX INTEGER DEFAULT 0,
        SU_IME VARCHAR(100)))"));

    // One row per role and menu. All rights default to '0', so a row inserted with its keys alone
    // turns none of them on; note '0' here against the 'n' of the other tables' flags. MK_ID is
    // required but stands outside the key, so a role cannot hold the same menu twice under two
    // modules.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SYS_PRIVILEGES (
        SR_ID VARCHAR(8) NOT NULL,
        MK_ID VARCHAR(3) NOT NULL,
        MN_ID VARCHAR(6) NOT NULL,
        Pri_Open VARCHAR(1) DEFAULT '0', Pri_Add VARCHAR(1) DEFAULT '0', Pri_Edit VARCHAR(1) DEFAULT '0',
        Pri_Del VARCHAR(1) DEFAULT '0', Pri_Cancel VARCHAR(1) DEFAULT '0', Pri_Save VARCHAR(1) DEFAULT '0',
        Pri_Query VARCHAR(1) DEFAULT '0', Pri_SH VARCHAR(1) DEFAULT '0', Pri_FSH VARCHAR(1) DEFAULT '0',
        Pri_Design VARCHAR(1) DEFAULT '0', Pri_Export VARCHAR(1) DEFAULT '0', Pri_Print VARCHAR(1) DEFAULT '0',
        PRIMARY KEY (SR_ID, MN_ID)))"));

    // A user has at most one row per menu. OrderID falls back to 10, so rows inserted without it
    // tie and need a second sort column for a stable order.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_userMenu (
        SU_ID VARCHAR(8) NOT NULL,
        MN_ID VARCHAR(6) NOT NULL,
        ShortcutKey VARCHAR(40),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER DEFAULT 10,
        PRIMARY KEY (SU_ID, MN_ID)))"));

    // DoDate is the database's own local time of the write.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SYS_LOG (
        LogID {IDENTITY},
        SU_ID VARCHAR(8),
        MA_NM VARCHAR(40),
        DO_TH VARCHAR(1),
        Memo VARCHAR(200),
        DoDate {DATETIME} DEFAULT ({NOW})))"));
    // The primary key is LogID, so without this index a read of the log by date range would scan
    // the whole table.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SYS_LOG_DoDate ON SYS_LOG (DoDate)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_BanCi (
        BanCiCode VARCHAR(2) NOT NULL PRIMARY KEY,
        BanCiName VARCHAR(20),
        StartTime VARCHAR(5),
        EndTime VARCHAR(5),
        BanCiMemo VARCHAR(300)))"));

    // bill_no is the letter code of a document kind, not a document's number, and it is the key: a
    // second rule for the same code is refused. bill_l is the count of serial digits and bill_r
    // the numbering rule, as insertBillRules fills them.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_bill (
        bill_Type VARCHAR(4),
        bill_no VARCHAR(4) NOT NULL PRIMARY KEY,
        bill_nm VARCHAR(40),
        bill_l INTEGER,
        bill_r VARCHAR(2),
        OrderID INTEGER))"));

    // The last serial handed out per code and period (month, day, or '' for a running serial).
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_billSerial (
        bill_no VARCHAR(4) NOT NULL,
        Period VARCHAR(8) NOT NULL,
        Serial INTEGER NOT NULL,
        PRIMARY KEY (bill_no, Period)))"));

    // RptCode is unique within one menu only, so a template must be addressed by MN_ID and RptCode
    // together. Nothing in the table limits a menu to one row with isDefault 'y'; the code that
    // sets a default has to clear the previous one.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_Report (
        MN_ID VARCHAR(6) NOT NULL,
        RptCode VARCHAR(6) NOT NULL,
        RptName VARCHAR(30) NOT NULL,
        RptFile {BLOB},
        isDefault VARCHAR(1) DEFAULT 'n',
        RptMemo VARCHAR(300),
        PrintFormat VARCHAR(1),
        PRIMARY KEY (MN_ID, RptCode)))"));
}

void insertModules(const StepContext &ctx)
{
    const QList<std::pair<const char *, const char *>> modules{
        {"100", "收银中心"}, {"200", "会员管理"}, {"300", "人事管理"}, {"400", "商品管理"},
        {"500", "报表管理"}, {"600", "系统管理"}, {"700", "操课管理"},
    };
    // The literals are UTF-8, so they must go through fromUtf8; fromLatin1 would turn each Chinese
    // character into three wrong ones.
    for (const auto &[id, name] : modules)
        ctx.insert(QStringLiteral("Sys_MoKuai"), {QStringLiteral("MK_ID"), QStringLiteral("MK_Name")},
                   {QString::fromUtf8(id), QString::fromUtf8(name)});
}

// The module is not listed per row but cut from the code: 200161 gives 200. A code must therefore
// start with an id that insertModules writes, since no foreign key would catch a wrong one.
void insertIniSettings(const StepContext &ctx)
{
    struct Row { const char *code, *name, *value, *memo; };
    // The initial "0" has no common meaning: it switches 100100 off, sets no limit in 200130 and
    // starts a card's validity at issue in 200170. Codes must be unique and six characters long to
    // fit the key column.
    const QList<Row> rows{
        {"100100", "取消需要原因", "0", "1:取消已下单项目、开单或入场时必须选择取消原因"},
        {"100110", "下单参数", "0", "下单界面读取,无功能"},
        {"100120", "赠送需要原因", "0", "1:赠送项目时必须选择赠送原因"},
        {"100160", "结账默认抹零方式", "0", "0不抹零 1抹去小于10元的零头 2抹去小于5元的零头 3抹去小于1元的零头 4四舍五入到元 5向后取整到元 6四舍五入到角 7向后取整到角"},
        {"200100", "会员卡介质", "0", "0无 1磁条卡 2IC卡 3可视卡"},
        {"200110", "IC卡读卡器类型", "1", "1接触式SLE4442 2非接触式"},
        {"200120", "启用指纹", "0", "1或2:启用指纹仪"},
        {"200130", "时段卡每营业日入场次数", "0", "0或负数:不限"},
        {"200140", "每个证件号最多办卡数", "0", "0或负数:不限"},
        {"200150", "储值卡入场扣费", "0", "0不扣费 1扣本机项目费用 2入场时选择项目"},
        {"200160", "计次卡入场扣次", "1", "1扣一次 2入场时输入次数"},
        {"200161", "时段卡入场确认", "0", "1:入场前确认"},
        {"200170", "会员卡有效期起算", "0", "0发卡时 1首次入场时 2首次充值时"},
        {"200180", "请假中入场", "1", "0:请假中不允许入场 其它:入场结束请假"},
        {"200190", "退卡方式", "0", "0余额积分清零并停用 1余额积分清零可再充值 2删除会员资料"},
        {"200200", "预警:余额不大于", "100", "余额小于等于此值的会员卡"},
        {"200210", "预警:积分不小于", "1000", "积分大于等于此值的会员卡"},
        {"200220", "预警:到期前天数", "7", "距截止日期的天数"},
        {"200230", "预警:未到店天数", "30", "距最后一次到店的天数"},
        {"200240", "预警:储物柜到期前天数", "3", "距储物柜租用到期的天数"},
        {"200250", "卡号显示为*", "0", "1:卡号与芯片号输入框显示为*"},
    };
    for (const Row &r : rows) {
        const QString code = QString::fromUtf8(r.code);
        ctx.insert(QStringLiteral("Sys_iniSet"),
                   {QStringLiteral("iniCode"), QStringLiteral("iniName"), QStringLiteral("iniValue"),
                    QStringLiteral("Memo"), QStringLiteral("MK_ID")},
                   {code, QString::fromUtf8(r.name), QString::fromUtf8(r.value), QString::fromUtf8(r.memo),
                    code.left(3)});
    }
}

void insertBillRules(const StepContext &ctx)
{
    // Day-numbered documents: code + yyyyMMdd + 5 digits = 15 characters. The staff number
    // must fit 10 characters, so it runs on: HR + 6 digits.
    struct Row { const char *code, *name; int digits; const char *rule; };
    // Rows with rule "12" are the day-numbered ones. The rows from PO to PY use 4 digits instead
    // of 5, so a purchase order number has 2 + 8 + 4 = 14 characters and fits the 16 of
    // Sp_PO.vouCode. Five digits count up to 99999 documents a day, four up to 9999. HR alone has
    // rule "1".
    const QList<Row> rows{
        {"KD", "开单", 5, "12"},        {"CS", "超市销售", 5, "12"},   {"BD", "并单", 5, "12"},
        {"XD", "下单明细", 5, "12"},    {"JZ", "结账", 5, "12"},       {"YJ", "押金", 5, "12"},
        {"CW", "储物柜租用", 5, "12"},  {"XF", "会员消费", 5, "12"},   {"CZ", "会员充值", 5, "12"},
        {"JF", "会员积分", 5, "12"},    {"DH", "积分兑换", 5, "12"},   {"WH", "会员卡维护", 5, "12"},
        {"KC", "课程预约", 5, "12"},    {"CD", "场地预订", 5, "12"},   {"SD", "私教预约", 5, "12"},
        {"SJ", "私教购买", 5, "12"},    {"JS", "私教购买补号", 5, "12"}, {"SX", "私教消费", 5, "12"},
        {"HR", "员工工号", 6, "1"},     {"PO", "采购订单", 4, "12"},   {"BJ", "供应商报价", 4, "12"},
        {"PI", "采购入库", 4, "12"},    {"PT", "采购退货", 4, "12"},   {"TO", "仓库调拨", 4, "12"},
        {"LO", "领料退料", 4, "12"},    {"PK", "盘亏", 4, "12"},       {"PY", "盘盈", 4, "12"},
    };
    // The 27 rows are numbered from 10 for KD to 270 for PY, following the list. The LP rule that
    // applyPointsGiftStock adds later takes 300 and so sorts after them; the gaps of ten leave
    // room between rows.
    int order = 10;
    for (const Row &r : rows) {
        ctx.insert(QStringLiteral("Sys_bill"),
                   {QStringLiteral("bill_Type"), QStringLiteral("bill_no"), QStringLiteral("bill_nm"),
                    QStringLiteral("bill_l"), QStringLiteral("bill_r"), QStringLiteral("OrderID")},
                   {QString(), QString::fromUtf8(r.code), QString::fromUtf8(r.name), r.digits,
                    QString::fromUtf8(r.rule), order});
        order += 10;
    }
}

// Dereferences ctx.creation for the password hash, so it may be called only when that pointer is
// set; applyShellTables checks it.
void insertClubAndAdmin(const StepContext &ctx)
{
    // Points start at rule "1" with a rate of 1. Money is a class of its own, which QVariant takes
    // only through fromValue.
    ctx.insert(QStringLiteral("sys_Parameter"),
               {QStringLiteral("cm_id"), QStringLiteral("cm_name"), QStringLiteral("cm_tel"), QStringLiteral("cm_addr"),
                QStringLiteral("StartTime"), QStringLiteral("JiFenRule"), QStringLiteral("JiFenRate"),
                QStringLiteral("isVisualCard")},
               {QStringLiteral("01"), QStringLiteral("健身会所"), QString(), QString(), QStringLiteral("00:00"),
                QStringLiteral("1"), QVariant::fromValue(Money::fromWhole(1)), QStringLiteral("n")});
    // The hash is stored as it was handed in with the creation data; no default password is kept
    // in the code. SU_ST is set to 'y' against the column's default of 'n'.
    ctx.insert(QStringLiteral("Sys_user"),
               {QStringLiteral("SU_ID"), QStringLiteral("SU_PS"), QStringLiteral("SU_NM"), QStringLiteral("SU_ST"),
                QStringLiteral("isDisabled"), QStringLiteral("FACE_IDX")},
               {QStringLiteral("admin"), ctx.creation->adminPasswordHash, QStringLiteral("系统管理员"),
                QStringLiteral("y"), QStringLiteral("n"), 0});
}

} // namespace

// Must come before the other steps that write menus, number rules or report templates, because
// Sys_Menu, Sys_bill and Sys_Report are made here. Within it only createTables has to be first:
// with no foreign keys, the inserts after it do not depend on each other.
void applyShellTables(const StepContext &ctx)
{
    createTables(ctx);
    insertModules(ctx);
    insertIniSettings(ctx);
    insertBillRules(ctx);
    // Without creation data the database still gets its modules, settings and number rules, but
    // neither a club row nor a user from this step.
    if (ctx.creation)
        insertClubAndAdmin(ctx);
}

} // namespace db::schema
