/*
 * Turns the values of the staff search panel into one parameterised SELECT over HR_PersonnelView.
 * A static table drives it: each row ties a box name to a view column and a kind, and build asks
 * the caller for the value of each box by that name. The kind decides how the value is read, when
 * it counts as blank, and which WHERE term it becomes. The codes that entries offers for the list
 * boxes are the same ones build tests, so the two must change together.
 */
#include "UntHR_PersonSearch.h"

#include "database/Staff.h"
#include "database/TextSearch.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace workstation::staffsearch {

// The list is built on the first call and shared by reference from then on. Row order is also the
// order of the WHERE terms and their parameters. The column text goes into the SQL unquoted, so it
// must be a plain column name of the view. Both ends of a range are separate rows on the same
// column, and each works without the other.
const QList<Condition> &conditions()
{
    static const QList<Condition> list{
        {"dtpCreateBeg", "登记日期", "CreateDateTime", Kind::DateFrom},
        {"dtpCreateEnd", "至", "CreateDateTime", Kind::DateTo},
        {"dtpEntryBeg", "入职日期", "EntryDate", Kind::DateFrom},
        {"dtpEntryEnd", "至", "EntryDate", Kind::DateTo},
        {"dtpDiBeg", "离职日期", "didate", Kind::DateFrom},
        {"dtpDiEnd", "至", "didate", Kind::DateTo},
        {"dtpHtBeg", "合同日期", "htBegDate", Kind::DateFrom},
        {"dtpHtEnd", "至", "htBegDate", Kind::DateTo},
        {"dtpBirthBeg", "出生日期", "Birthday", Kind::MonthDayFrom},
        {"dtpBirthEnd", "至", "Birthday", Kind::MonthDayTo},
        {"edtQPnl", "员工工号", "pnl", Kind::Equals},
        {"edtQPname", "员工姓名", "pname", Kind::BeginsWith},
        {"edtQIDNumber", "证件号码", "IDNumber", Kind::BeginsWith},
        {"edtQMobile", "手机号码", "Mobile", Kind::BeginsWith},
        {"edtQHealthCard", "社保卡号", "HealthCardNumber", Kind::BeginsWith},
        {"edtQKQCard", "考勤卡号", "KQCardNumber", Kind::BeginsWith},
        {"edtQHtCode", "合同号", "htCode", Kind::BeginsWith},
        {"edtQChePai", "车牌号", "ChePai", Kind::BeginsWith},
        {"edtQDianHua", "固定电话", "DianHua", Kind::BeginsWith},
        {"edtQChuanZhen", "传真号码", "ChuanZhen", Kind::BeginsWith},
        {"edtQQQ", "QQ号码", "QQ", Kind::BeginsWith},
        {"edtQEmail", "电子邮箱", "Email", Kind::BeginsWith},
        {"edtQWeiBo", "微博", "WeiBo", Kind::BeginsWith},
        {"edtQWeiXin", "微信", "WeiXin", Kind::BeginsWith},
        {"edtQDHFenJi", "电话分机", "DHFenJi", Kind::Equals},
        {"edtQCZFenJi", "传真分机", "CZFenJi", Kind::Equals},
        {"edtQDormCode", "宿舍房号", "DormCode", Kind::Equals},
        {"edtQJJLLRXM", "紧急联络人", "JJLLRXM", Kind::Equals},
        {"edtQJJLLRDH", "紧急联络人电话", "JJLLRDH", Kind::Equals},
        {"edtQSGBeg", "身高(cm)", "SG", Kind::AtLeast},
        {"edtQSGEnd", "至", "SG", Kind::AtMost},
        {"edtQTZBeg", "体重(kg)", "TZ", Kind::AtLeast},
        {"edtQTZEnd", "至", "TZ", Kind::AtMost},
        {"cbxQPolitics", "政治面貌", "PoliticsStatus", Kind::List},
        {"cbxQSex", "性别", "Sex", Kind::List},
        {"cbxQMarital", "婚姻状况", "MaritalStatus", Kind::List},
        {"cbxQEducation", "文化程度", "Education_ID", Kind::List},
        {"cbxQSX", "生肖", "SX", Kind::List},
        {"cbxQXZ", "星座", "XZ", Kind::List},
        {"cbxQXX", "血型", "XX", Kind::List},
        {"cbxQZaiZhi", "是否在职", "didate", Kind::Employment},
        {"cbxQBlacklist", "是否黑名单", "isBlacklist", Kind::Blacklist},
        {"edtQCreateUser", "登记用户", "CreateUser", Kind::Code},
        {"edtQPnlType", "员工类别", "pnlTypeCode", Kind::Code},
        {"edtQZw", "职务类型", "zwCode", Kind::Code},
        {"edtQDiCode", "离职类别", "diCode", Kind::Code},
        {"edtQCountry", "国籍", "Country_ID", Kind::Code},
        {"edtQSF", "省份", "SF_Code", Kind::Code},
        {"edtQCS", "城市", "CS_Code", Kind::Code},
        {"edtQQY", "区域", "QY_Code", Kind::Code},
        {"edtQMZ", "民族", "MZ_Code", Kind::Code},
        {"edtQXJSF", "现居省份", "XJSF_Code", Kind::Code},
        {"edtQXJCS", "现居城市", "XJCS_Code", Kind::Code},
        {"edtQXJQY", "现居区域", "XJQY_Code", Kind::Code},
        {"edtQZJXY", "宗教信仰", "ZJXYCode", Kind::Code},
        {"ckQConsultant", "会籍顾问", "isConsultant", Kind::Ticked},
        {"ckQTrainer", "私人教练", "isTrainer", Kind::Ticked},
    };
    return list;
}

// Kinds without a list get an empty result, not even "ALL". For Kind::List the source of the
// choices is picked by column name, compared case-sensitively, so a new list row needs its own
// branch here with the table's exact spelling.
QList<std::pair<QString, QString>> entries(const Condition &condition)
{
    QList<std::pair<QString, QString>> list{{QStringLiteral("ALL"), QStringLiteral("全部")}};
    const QString column = QString::fromLatin1(condition.column);
    switch (condition.kind) {
    case Kind::Employment:
        return list << std::pair{QStringLiteral("ZZ"), QStringLiteral("在职")} << std::pair{QStringLiteral("LZ"), QStringLiteral("离职")};
    case Kind::Blacklist:
        return list << std::pair{QStringLiteral("n"), QStringLiteral("非黑名单")} << std::pair{QStringLiteral("y"), QStringLiteral("黑名单")};
    case Kind::List:
        if (column == u"PoliticsStatus")
            return list + db::staff::politicsStatuses();
        if (column == u"Sex")
            return list + db::staff::sexes();
        if (column == u"MaritalStatus")
            return list + db::staff::maritalStatuses();
        if (column == u"Education_ID")
            return list + db::staff::educations();
        if (column == u"SX")
            return list + db::staff::zodiacSigns();
        if (column == u"XZ")
            return list + db::staff::starSigns();
        if (column == u"XX")
            return list + db::staff::bloodGroups();
        // A list column with no branch above offers "ALL" alone and so can never narrow the
        // search.
        return list;
    default:
        return {};
    }
}

// Terms are collected first and joined with AND at the end, so a box that adds nothing leaves no
// trace in the statement. Values are asked for by box name, and an invalid QVariant simply reads
// as blank in each of the cases below.
Statement build(const db::Database &db, const QString &secCode, const Values &values, const QStringList &first)
{
    QStringList where;
    Statement s;
    // Adds a term and its parameter together, which keeps the params in the order of the "?"
    // marks. A term without a "?" leaves out the second argument; the default QVariant is invalid
    // and is not appended.
    const auto add = [&](const QString &condition, const QVariant &param = {}) {
        where << condition;
        if (param.isValid())
            s.params << param;
    };
    if (!secCode.trimmed().isEmpty())
        add(QStringLiteral("secCode = ?"), secCode.trimmed());
    for (const Condition &c : conditions()) {
        const QString column = QString::fromLatin1(c.column);
        const QVariant v = values(QString::fromLatin1(c.box));
        const QString text = v.toString().trimmed();
        // The month and day of a date as "MM-dd", the same on both engines.
        const QString monthDay = QStringLiteral("SUBSTR(CAST(%1 AS VARCHAR(10)), 6, 5)").arg(column);
        switch (c.kind) {
        case Kind::DateFrom:
        case Kind::DateTo:
            // An unticked date box gives a null date, which is invalid and adds no term. The
            // column goes through dateOf so that a time of day does not push a row past the upper
            // date: an entry made at 15:00 on the last day still counts.
            if (v.toDate().isValid())
                add(db.dialect().dateOf(column) + (c.kind == Kind::DateFrom ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")),
                    v.toDate());
            break;
        case Kind::MonthDayFrom:
        case Kind::MonthDayTo:
            // The year picked in the box is dropped: 2024-07-15 is bound as the text "07-15" and
            // matches that day in every birth year.
            if (v.toDate().isValid())
                add(monthDay + (c.kind == Kind::MonthDayFrom ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")),
                    v.toDate().toString(QStringLiteral("MM-dd")));
            break;
        case Kind::Equals:
        case Kind::Code:
            if (!text.isEmpty())
                add(column + QStringLiteral(" = ?"), text);
            break;
        case Kind::BeginsWith:
            // The SQL term and the bound pattern both come from db::search and belong together;
            // the raw text must not be bound in place of the pattern.
            if (!text.isEmpty())
                add(db::search::condition(column), db::search::pattern(text, db::search::Match::BeginsWith));
            break;
        case Kind::List:
            // Both a blank value and the "ALL" entry mean no restriction.
            if (!text.isEmpty() && text != u"ALL")
                add(column + QStringLiteral(" = ?"), text);
            break;
        case Kind::AtLeast:
        case Kind::AtMost:
            // Blank or non-numeric text converts to 0, so it is skipped just like a typed 0 or a
            // negative number.
            if (v.toDouble() > 0)
                add(column + (c.kind == Kind::AtLeast ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")), v.toDouble());
            break;
        case Kind::Employment:
            // Employment is read from the leaving date alone: NULL means still employed. "ALL" or
            // a blank value matches neither branch and adds nothing.
            if (text == u"ZZ")
                add(column + QStringLiteral(" IS NULL"));
            else if (text == u"LZ")
                add(column + QStringLiteral(" IS NOT NULL"));
            break;
        case Kind::Blacklist:
            // NULL and the empty string are both turned into "n" before the comparison. The "y"
            // choice is written as "not n", so a flag holding anything other than "n", blank or
            // NULL counts as blacklisted.
            if (text == u"n" || text == u"y")
                add(QStringLiteral("COALESCE(NULLIF(%1, ''), 'n') %2 'n'").arg(column, text == u"n" ? u"=" : u"<>"));
            break;
        case Kind::Ticked:
            // An unticked box puts no condition on the flag; it does not ask for staff whose flag
            // is "n".
            if (v.toBool())
                add(QStringLiteral("COALESCE(%1, 'n') = 'y'").arg(column));
            break;
        }
    }
    QStringList columns = first;
    if (!columns.isEmpty()) {
        // The condition 1 = 0 returns no rows, so this query only fetches the view's column names.
        // It is needed only when some columns must come first; otherwise "*" does the job.
        const QSqlRecord view = db.run(QStringLiteral("SELECT * FROM HR_PersonnelView WHERE 1 = 0")).record();
        // Names already in first are skipped whatever their case, so no column is selected twice.
        // With first = {"pname"} and a view of pnl, pname, Sex the result is pname, pnl, Sex.
        for (int i = 0; i < view.count(); ++i)
            if (!columns.contains(view.fieldName(i), Qt::CaseInsensitive))
                columns << view.fieldName(i);
    }
    s.sql = QStringLiteral("SELECT %1 FROM HR_PersonnelView")
                .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")));
    // With no department and every box blank there is no WHERE at all, and the whole view is
    // returned.
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY pnl");
    return s;
}

} // namespace workstation::staffsearch
