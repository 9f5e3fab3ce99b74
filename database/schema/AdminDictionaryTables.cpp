// The general dictionaries that member and staff records pick their fields from, the
// mobile-number prefixes, and the general information texts; with the dictionary rows a new
// club starts with (the member and staff windows expect certificate type "1", country "CN"
// and ethnic group "01").
#include "../Schema.h"

namespace db::schema {

namespace {

// The links between these tables are plain code columns without foreign keys, so the database
// itself accepts a city whose province is absent. Only an index has to follow its own table. Codes
// are text, which preserves leading zeros such as "01".
void createTables(const StepContext &ctx)
{
    // Certificate_ID holds a single character, so a new kind of certificate needs a free
    // one-character code.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_certificate (
        Certificate_ID VARCHAR(1) NOT NULL PRIMARY KEY,
        Certificate_Nm VARCHAR(32),
        isJW VARCHAR(1) DEFAULT 'n',
        PLID VARCHAR(8),
        isStop VARCHAR(1) DEFAULT 'n'))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_country (
        Country_ID VARCHAR(6) NOT NULL PRIMARY KEY,
        Country_Code VARCHAR(32),
        Country_Nm VARCHAR(32),
        Country_FullNm VARCHAR(64),
        Country_TelCode VARCHAR(16),
        Country_ShiCha VARCHAR(16),
        Country_Zhou VARCHAR(16),
        Remark VARCHAR(1000)))"));
    // Three names of growing length: 广西 has 广西 in SF_Nm and SF_Name but 广西壮族自治区 in SF_FullName,
    // while 北京 has 北京市 in both longer fields.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_ShengFen (
        SF_Code VARCHAR(10) NOT NULL PRIMARY KEY,
        SF_Tag VARCHAR(20),
        SF_Nm VARCHAR(10),
        SF_Name VARCHAR(50),
        SF_FullName VARCHAR(100),
        SF_Type VARCHAR(16),
        SF_DiQu VARCHAR(16),
        Remark VARCHAR(1000)))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_ChengShi (
        CS_Code VARCHAR(10) NOT NULL PRIMARY KEY,
        CS_Tag VARCHAR(20),
        CS_Name VARCHAR(50),
        CS_FullName VARCHAR(100),
        CS_Type VARCHAR(16),
        CS_DengJi VARCHAR(16),
        CS_QuHao VARCHAR(10),
        CS_ChePaiHao VARCHAR(10),
        SF_Code VARCHAR(10),
        Remark VARCHAR(1000)))"));
    // Serves finding the cities of one province, which the primary key on CS_Code cannot narrow
    // down.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_sys_ChengShi_SF ON sys_ChengShi (SF_Code)"));
    // Third level of the chain: a row leads through CS_Code to its city, and from there through
    // SF_Code to the province. Only the provinces get rows in this step; cities and districts
    // start empty.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_QuYu (
        QY_Code VARCHAR(10) NOT NULL PRIMARY KEY,
        QY_Tag VARCHAR(20),
        QY_Name VARCHAR(50),
        QY_FullName VARCHAR(100),
        QY_Type VARCHAR(16),
        QY_YouBian VARCHAR(6),
        CS_Code VARCHAR(10),
        Remark VARCHAR(1000)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_sys_QuYu_CS ON sys_QuYu (CS_Code)"));
    // The seven-character key holds the leading digits of a mobile number, and CS_Code ties them
    // to a city. A whole number has to be cut to its prefix before it can match.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_MobilePhone (
        SJ_Code VARCHAR(7) NOT NULL PRIMARY KEY,
        CS_Code VARCHAR(10),
        Remark VARCHAR(1000)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_sys_MobilePhone_CS ON sys_MobilePhone (CS_Code)"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_MinZu (
        MZ_Code VARCHAR(2) NOT NULL PRIMARY KEY,
        MZ_Tag VARCHAR(20),
        MZ_Name VARCHAR(50),
        MZ_FullName VARCHAR(100),
        Remark VARCHAR(1000)))"));
    // isStop defaults to 'n', but OrderID has no default and stays null when an insert omits it.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_AiHaoType (
        AiHaoTypeCode VARCHAR(2) NOT NULL PRIMARY KEY,
        AiHaoTypeName VARCHAR(30),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_AiHao (
        AiHaoCode VARCHAR(3) NOT NULL PRIMARY KEY,
        AiHaoTypeCode VARCHAR(2),
        AiHaoName VARCHAR(30),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sys_AiHao_Type ON Sys_AiHao (AiHaoTypeCode)"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_ZY (
        ZYCode VARCHAR(2) NOT NULL PRIMARY KEY,
        ZYName VARCHAR(30),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    // The key is ZWCode alone, so the same ZWCode cannot be used again under another ZYCode.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_ZW (
        ZWCode VARCHAR(3) NOT NULL PRIMARY KEY,
        ZYCode VARCHAR(2),
        ZWName VARCHAR(30),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sys_ZW_ZY ON Sys_ZW (ZYCode)"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_ZJXY (
        ZJXYCode VARCHAR(2) NOT NULL PRIMARY KEY,
        ZJXYName VARCHAR(30),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));

    // Hint_Memo is TEXT, so it has no declared length limit, unlike the VARCHAR columns.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE sys_TongYongHint (
        Hint_ID INTEGER NOT NULL PRIMARY KEY,
        Hint_Nm VARCHAR(50),
        Hint_Memo TEXT))"));
}

// Each inner list is one row, and its values must match columns in number and order. Every value
// is handed over as text, even "10" for an INTEGER OrderID. Table columns not named in the list
// are left to their default or null.
void insertRows(const StepContext &ctx, const char *table, const QStringList &columns,
                std::initializer_list<std::initializer_list<const char *>> rows)
{
    for (const auto &row : rows) {
        Params values;
        // The literals hold Chinese names, so they are decoded as UTF-8; Latin-1 would garble them
        // and is enough only for the ASCII table names.
        for (const char *v : row)
            values << QString::fromUtf8(v);
        ctx.insert(QString::fromLatin1(table), columns, values);
    }
}

// No block refers to rows of another, so the blocks may be reordered. Row order matters only for
// the ethnic groups, whose codes come from their position.
void insertInitialRows(const StepContext &ctx)
{
    // Code 9 is for other certificates, which leaves 7 and 8 free for additions. isJW is "y" for
    // the passport and the two travel permits only.
    insertRows(ctx, "sys_certificate", {"Certificate_ID", "Certificate_Nm", "isJW", "isStop"},
               {{"1", "身份证", "n", "n"},
                {"2", "军官证", "n", "n"},
                {"3", "护照", "y", "n"},
                {"4", "港澳通行证", "y", "n"},
                {"5", "台胞证", "y", "n"},
                {"6", "驾驶证", "n", "n"},
                {"9", "其他证件", "n", "n"}});

    // Country_ShiCha is the time difference in hours from China, not from UTC: Japan, at UTC+9, is
    // +1 against China's UTC+8, and -13 for the United States means UTC-5, its eastern standard
    // time. A country with several zones gets one value, and summer time is not reflected.
    insertRows(ctx, "sys_country",
               {"Country_ID", "Country_Code", "Country_Nm", "Country_FullNm", "Country_TelCode", "Country_ShiCha", "Country_Zhou"},
               {{"CN", "China", "中国", "中华人民共和国", "86", "0", "亚洲"},
                {"JP", "Japan", "日本", "日本国", "81", "+1", "亚洲"},
                {"KR", "Korea", "韩国", "大韩民国", "82", "+1", "亚洲"},
                {"SG", "Singapore", "新加坡", "新加坡共和国", "65", "0", "亚洲"},
                {"GB", "United Kingdom", "英国", "大不列颠及北爱尔兰联合王国", "44", "-8", "欧洲"},
                {"FR", "France", "法国", "法兰西共和国", "33", "-7", "欧洲"},
                {"DE", "Germany", "德国", "德意志联邦共和国", "49", "-7", "欧洲"},
                {"RU", "Russia", "俄罗斯", "俄罗斯联邦", "7", "-5", "欧洲"},
                {"US", "United States", "美国", "美利坚合众国", "1", "-13", "北美洲"},
                {"CA", "Canada", "加拿大", "加拿大", "1", "-13", "北美洲"},
                {"AU", "Australia", "澳大利亚", "澳大利亚联邦", "61", "+2", "大洋洲"}});

    // Province codes are the first two digits of the resident identity number, padded to six.
    insertRows(ctx, "sys_ShengFen", {"SF_Code", "SF_Tag", "SF_Nm", "SF_Name", "SF_FullName", "SF_Type", "SF_DiQu"},
               {{"110000", "BJ", "北京", "北京市", "北京市", "直辖市", "华北地区"},
                {"120000", "TJ", "天津", "天津市", "天津市", "直辖市", "华北地区"},
                {"130000", "HE", "河北", "河北省", "河北省", "普通行政省", "华北地区"},
                {"140000", "SX", "山西", "山西省", "山西省", "普通行政省", "华北地区"},
                {"150000", "NM", "内蒙古", "内蒙古", "内蒙古自治区", "民族自治区", "华北地区"},
                {"210000", "LN", "辽宁", "辽宁省", "辽宁省", "普通行政省", "东北地区"},
                {"220000", "JL", "吉林", "吉林省", "吉林省", "普通行政省", "东北地区"},
                {"230000", "HL", "黑龙江", "黑龙江省", "黑龙江省", "普通行政省", "东北地区"},
                {"310000", "SH", "上海", "上海市", "上海市", "直辖市", "华东地区"},
                {"320000", "JS", "江苏", "江苏省", "江苏省", "普通行政省", "华东地区"},
                {"330000", "ZJ", "浙江", "浙江省", "浙江省", "普通行政省", "华东地区"},
                {"340000", "AH", "安徽", "安徽省", "安徽省", "普通行政省", "华东地区"},
                {"350000", "FJ", "福建", "福建省", "福建省", "普通行政省", "华东地区"},
                {"360000", "JX", "江西", "江西省", "江西省", "普通行政省", "华东地区"},
                {"370000", "SD", "山东", "山东省", "山东省", "普通行政省", "华东地区"},
                {"410000", "HA", "河南", "河南省", "河南省", "普通行政省", "华中地区"},
                {"420000", "HB", "湖北", "湖北省", "湖北省", "普通行政省", "华中地区"},
                {"430000", "HN", "湖南", "湖南省", "湖南省", "普通行政省", "华中地区"},
                {"440000", "GD", "广东", "广东省", "广东省", "普通行政省", "华南地区"},
                {"450000", "GX", "广西", "广西", "广西壮族自治区", "民族自治区", "华南地区"},
                {"460000", "HI", "海南", "海南省", "海南省", "普通行政省", "华南地区"},
                {"500000", "CQ", "重庆", "重庆市", "重庆市", "直辖市", "西南地区"},
                {"510000", "SC", "四川", "四川省", "四川省", "普通行政省", "西南地区"},
                {"520000", "GZ", "贵州", "贵州省", "贵州省", "普通行政省", "西南地区"},
                {"530000", "YN", "云南", "云南省", "云南省", "普通行政省", "西南地区"},
                {"540000", "XZ", "西藏", "西藏", "西藏自治区", "民族自治区", "西南地区"},
                {"610000", "SN", "陕西", "陕西省", "陕西省", "普通行政省", "西北地区"},
                {"620000", "GS", "甘肃", "甘肃省", "甘肃省", "普通行政省", "西北地区"},
                {"630000", "QH", "青海", "青海省", "青海省", "普通行政省", "西北地区"},
                {"640000", "NX", "宁夏", "宁夏", "宁夏回族自治区", "民族自治区", "西北地区"},
                {"650000", "XJ", "新疆", "新疆", "新疆维吾尔自治区", "民族自治区", "西北地区"},
                {"710000", "TW", "台湾", "台湾省", "台湾省", "普通行政省", "港澳台地区"},
                {"810000", "HK", "香港", "香港", "香港特别行政区", "特别行政区", "港澳台地区"},
                {"820000", "MO", "澳门", "澳门", "澳门特别行政区", "特别行政区", "港澳台地区"}});

    // Position decides the code: 汉族 is first and gets "01", 藏族 is fourth and gets "04", 基诺族 is
    // last and gets "56". Inserting or moving a name shifts the codes after it, so that a stored
    // code would mean another group; additions belong at the end.
    const char *nations[] = {"汉族", "蒙古族", "回族", "藏族", "维吾尔族", "苗族", "彝族", "壮族", "布依族", "朝鲜族",
                             "满族", "侗族", "瑶族", "白族", "土家族", "哈尼族", "哈萨克族", "傣族", "黎族", "傈僳族",
                             "佤族", "畲族", "高山族", "拉祜族", "水族", "东乡族", "纳西族", "景颇族", "柯尔克孜族", "土族",
                             "达斡尔族", "仫佬族", "羌族", "布朗族", "撒拉族", "毛南族", "仡佬族", "锡伯族", "阿昌族", "普米族",
                             "塔吉克族", "怒族", "乌孜别克族", "俄罗斯族", "鄂温克族", "德昂族", "保安族", "裕固族", "京族", "塔塔尔族",
                             "独龙族", "鄂伦春族", "赫哲族", "门巴族", "珞巴族", "基诺族"};
    int number = 0;
    for (const char *nation : nations) {
        const QString name = QString::fromUtf8(nation);
        // The increment comes before use, so numbering starts at 1, and arg pads to two decimal
        // digits: 9 becomes "09", 10 stays "10". Without the padding the first group would be "1"
        // and miss the "01" that the windows expect.
        ctx.insert(QStringLiteral("sys_MinZu"), {QStringLiteral("MZ_Code"), QStringLiteral("MZ_Name"), QStringLiteral("MZ_FullName")},
                   {QStringLiteral("%1").arg(++number, 2, 10, QLatin1Char('0')), name, name});
    }

    // OrderID rises in steps of ten, leaving room to slot a new entry between two others; 其他 has
    // 99 and so sorts after 60.
    insertRows(ctx, "Sys_ZJXY", {"ZJXYCode", "ZJXYName", "isStop", "OrderID"},
               {{"01", "无宗教信仰", "n", "10"},
                {"02", "佛教", "n", "20"},
                {"03", "道教", "n", "30"},
                {"04", "伊斯兰教", "n", "40"},
                {"05", "基督教", "n", "50"},
                {"06", "天主教", "n", "60"},
                {"99", "其他", "n", "99"}});
}

} // namespace

// Tables come first because the inserts name them. The CREATE statements have no IF NOT EXISTS, so
// the step is meant for a database that does not have these tables yet.
void applyAdminDictionaryTables(const StepContext &ctx)
{
    createTables(ctx);
    insertInitialRows(ctx);
}

} // namespace db::schema
