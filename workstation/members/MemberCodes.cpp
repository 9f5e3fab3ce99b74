/*
 * Supplies the fixed code lists of a member's details and runs the pick-lists that fill code boxes
 * from dictionary tables. The lists are either taken from the staff module or numbered here by
 * position. Each function in picks only describes a query as a PickList; pick turns that
 * description into SQL, adds the optional filter as a bound value and hands it to the form. SQL
 * fragments in a PickList are joined as plain text, so they must come from code and not from user
 * input.
 */
#include "MemberCodes.h"

#include "database/Staff.h"
#include "workstation/shell/Base.h"

namespace workstation::members {

namespace {

// The code is the word's position, padded with zeros to width: the twelfth word gives "12", and
// the first gives "1" at width 1 or "01" at width 2. Inserting or reordering words therefore
// changes the meaning of codes already stored.
CodeList numbered(std::initializer_list<const char *> words, int width)
{
    CodeList out;
    int n = 0;
    for (const char *w : words)
        out.append({QStringLiteral("%1").arg(++n, width, 10, QLatin1Char('0')), QString::fromUtf8(w)});
    return out;
}

// The parentheses matter because pick joins conditions with AND, which binds tighter than OR;
// without them a filter would restrict only the last alternative.
const QString kNotStopped = QStringLiteral("(isStop = 'n' OR isStop = '' OR isStop IS NULL)");

} // namespace

const CodeList &sexCodes() { return db::staff::sexes(); }
const CodeList &maritalCodes() { return db::staff::maritalStatuses(); }
const CodeList &educationCodes() { return db::staff::educations(); }
const CodeList &zodiacCodes()
{
    // Built on the first call and kept, so the returned reference stays valid for callers.
    static const CodeList l = numbered({"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"}, 1);
    return l;
}
const CodeList &starSignCodes()
{
    static const CodeList l = numbered({"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座", "天秤座", "天蝎座",
                                        "射手座", "摩羯座", "水瓶座", "双鱼座"},
                                       1);
    return l;
}
const CodeList &bloodCodes() { return db::staff::bloodGroups(); }
const CodeList &politicsCodes() { return db::staff::politicsStatuses(); }
const CodeList &cardStatusCodes()
{
    static const CodeList l = numbered({"使用", "冻结", "挂失", "预发", "退卡"}, 1);
    return l;
}

// Compares whole words exactly; 兔 in zodiacCodes() gives "4".
QString codeOfWord(const CodeList &list, const QString &word)
{
    for (const auto &[code, w] : list)
        if (w == word)
            return code;
    return QString();
}

bool pick(TBase_frm &form, const PickList &list, const QString &filter)
{
    QStringList where;
    if (!list.where.isEmpty())
        where << list.where;
    db::Params params;
    const QString f = filter.trimmed();
    // A list without a filter column ignores the filter text. For city, the filter " 11 " gives
    // WHERE SF_Code = ? with "11" bound.
    if (!list.filterColumn.isEmpty() && !f.isEmpty()) {
        where << list.filterColumn + QStringLiteral(" = ?");
        params << f;
    }
    QString sql = list.select;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!list.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + list.orderBy;
    // The labels decide how many leading columns are passed on as fields, so labels must follow
    // the order of the SELECT and never outnumber its columns.
    QList<int> fields;
    for (int i = 0; i < list.labels.size(); ++i)
        fields << i;
    return form.SelectFromSQL(sql, list.labels, fields, params);
}

namespace picks {

PickList cardType(bool withValidMonths)
{
    // ValidMonths is selected in either case; without its label below, its index 2 is left out of
    // the fields pick passes.
    PickList p{QStringLiteral("SELECT CardTypeCode, CardTypeName, ValidMonths FROM HY_CardType"), kNotStopped, QString(),
               QStringLiteral("OrderID, CardTypeCode"), {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")}};
    if (withValidMonths)
        p.labels << QStringLiteral("有效月份数");
    return p;
}

namespace {
// The flag is a column name pasted into the SQL; the three callers pass fixed literals. A null
// flag does not equal 'y', so such staff are left out.
PickList staff(const char *flag)
{
    return {QStringLiteral("SELECT pnl, pname FROM HR_personnel"), QStringLiteral("%1 = 'y'").arg(QLatin1StringView(flag)),
            QString(), QStringLiteral("pnl"), {QStringLiteral("工号"), QStringLiteral("姓名")}};
}
} // namespace

PickList consultant() { return staff("isConsultant"); }
PickList trainer() { return staff("isTrainer"); }
PickList sale() { return staff("isSale"); }

PickList country()
{
    return {QStringLiteral("SELECT Country_ID, Country_Nm FROM sys_country"), QString(), QString(), QStringLiteral("Country_ID"),
            {QStringLiteral("国籍编码"), QStringLiteral("国籍名称")}};
}
// nameColumn goes into the statement as text, so it must be a column name fixed in code.
PickList province(const QString &nameColumn)
{
    return {QStringLiteral("SELECT SF_Code, %1 FROM sys_ShengFen").arg(nameColumn), QString(), QString(),
            QStringLiteral("SF_Code"), {QStringLiteral("省份编码"), QStringLiteral("省份名称")}};
}
// The filter column belongs to the table but need not be among the selected columns; it takes the
// code a province pick gives.
PickList city()
{
    return {QStringLiteral("SELECT CS_Code, CS_Name FROM sys_ChengShi"), QString(), QStringLiteral("SF_Code"),
            QStringLiteral("CS_Code"), {QStringLiteral("城市编码"), QStringLiteral("城市名称")}};
}
PickList district()
{
    return {QStringLiteral("SELECT QY_Code, QY_Name FROM sys_QuYu"), QString(), QStringLiteral("CS_Code"),
            QStringLiteral("QY_Code"), {QStringLiteral("区域编码"), QStringLiteral("区域名称")}};
}
PickList occupation()
{
    return {QStringLiteral("SELECT ZYCode, ZYName FROM Sys_ZY"), kNotStopped, QString(), QStringLiteral("OrderID, ZYCode"),
            {QStringLiteral("职业编码"), QStringLiteral("职业名称")}};
}
PickList position(bool emptyStopCounts)
{
    // With false, only an explicit 'n' counts as active, so positions whose isStop is empty or
    // null are not offered.
    return {QStringLiteral("SELECT ZWCode, ZWName FROM Sys_ZW"), emptyStopCounts ? kNotStopped : QStringLiteral("isStop = 'n'"),
            QStringLiteral("ZYCode"), QStringLiteral("OrderID, ZWCode"), {QStringLiteral("职位编码"), QStringLiteral("职位名称")}};
}
PickList religion()
{
    return {QStringLiteral("SELECT ZJXYCode, ZJXYName FROM Sys_ZJXY"), kNotStopped, QString(),
            QStringLiteral("OrderID, ZJXYCode"), {QStringLiteral("宗教信仰编码"), QStringLiteral("宗教信仰名称")}};
}
PickList ethnic()
{
    return {QStringLiteral("SELECT MZ_Code, MZ_Name FROM sys_MinZu"), QString(), QString(), QStringLiteral("MZ_Code"),
            {QStringLiteral("民族编码"), QStringLiteral("民族名称")}};
}
PickList user()
{
    return {QStringLiteral("SELECT SU_ID, SU_NM FROM Sys_user"), QString(), QString(), QStringLiteral("SU_ID"),
            {QStringLiteral("用户ID"), QStringLiteral("用户名称")}};
}

} // namespace picks

} // namespace workstation::members
