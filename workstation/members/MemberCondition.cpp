/*
 * Turns the values entered for a member search into a parameterised SELECT over HY_MemberView. A
 * field list says which column each value belongs to and how it is compared; buildCondition walks
 * fields and values side by side and collects terms with their bound values, and memberListSql
 * puts the resulting WHERE text into the statement. Values are matched to fields by index, so a
 * caller must keep its values in the order of the list it uses. Both functions rely on the view's
 * alias "a".
 */
#include "MemberCondition.h"

#include "database/TextSearch.h"

namespace workstation::members {

namespace {

// Matches the beginning of the column unless the entry asks for another kind, such as Equals for a
// card number.
ConditionField text(const char *label, const char *column, TermKind kind = TermKind::BeginsWith)
{
    return {QString::fromUtf8(label), QString::fromLatin1(column), kind};
}
// The kind has no default here, because dates, month-days and numbers are each compared
// differently.
ConditionField range(const char *label, const char *column, TermKind kind)
{
    return {QString::fromUtf8(label), QString::fromLatin1(column), kind};
}
ConditionField choice(const char *label, const char *column, const CodeList &codes)
{
    return {QString::fromUtf8(label), QString::fromLatin1(column), TermKind::Choice, codes};
}
// The empty braces hold the place of the code list, which this kind does not use. filterBy is the
// column of another entry in the same list, or empty.
ConditionField code(const char *label, const char *column, PickList list, const char *filterBy = "")
{
    return {QString::fromUtf8(label), QString::fromLatin1(column), TermKind::Code, {}, std::move(list),
            QString::fromLatin1(filterBy)};
}

} // namespace

const QList<ConditionField> &registerConditionFields()
{
    using K = TermKind;
    // Order is part of the contract, since values are paired by index. CS_Code names SF_Code as
    // its filter source and XJCS_Code names XJSF_Code, although the city pick-list narrows its own
    // table by SF_Code in both cases.
    static const QList<ConditionField> fields{
        range("登记日期", "CreateDateTime", K::DateRange),
        range("发卡日期", "FkDate", K::DateRange),
        range("启用日期", "CardStartDate", K::DateRange),
        range("有效日期", "CardEndDate", K::DateRange),
        range("最后消费", "LastXFDateTime", K::DateRange),
        range("出生日期", "Birthday", K::MonthDayRange),
        text("会员卡号", "CardCode", K::Equals),
        text("会员姓名", "MemberName"),
        text("证件号码", "IDNumber"),
        text("手机号码", "Mobile"),
        text("社保卡号", "HealthCardNumber"),
        text("考勤卡号", "KQCardNumber"),
        text("介绍人卡", "JSRCardNumber"),
        text("车牌号", "ChePai"),
        text("固定电话", "DianHua"),
        text("电话分机", "DHFenJi", K::Equals),
        text("传真号码", "ChuanZhen"),
        text("传真分机", "CZFenJi", K::Equals),
        text("QQ号码", "QQ"),
        text("电子邮箱", "Email"),
        text("微博", "WeiBo"),
        text("微信", "WeiXin"),
        range("卡余额", "CardYuE", K::NumberRange),
        range("卡积分", "CardJiFen", K::NumberRange),
        range("累计充值", "CZMoneyTotal", K::NumberRange),
        range("累计消费", "XFMoneyTotal", K::NumberRange),
        range("累计积分", "JiFenTotal", K::NumberRange),
        range("身高(cm)", "SG", K::NumberRange),
        range("体重(kg)", "TZ", K::NumberRange),
        choice("政治面貌", "PoliticsStatus", politicsCodes()),
        choice("性别", "Sex", sexCodes()),
        choice("婚姻状况", "MaritalStatus", maritalCodes()),
        choice("文化程度", "Education_ID", educationCodes()),
        choice("生肖", "SX", zodiacCodes()),
        choice("星座", "XZ", starSignCodes()),
        choice("血型", "XX", bloodCodes()),
        text("紧急联络人", "JJLLRXM", K::Equals),
        text("紧急联络人电话", "JJLLRDH", K::Equals),
        code("登记用户", "CreateUser", picks::user()),
        code("卡类型", "CardTypeCode", picks::cardType(false)),
        code("会籍顾问", "ConsultantPnl", picks::consultant()),
        code("私人教练", "TrainerPnl", picks::trainer()),
        code("国籍", "Country_ID", picks::country()),
        code("省份", "SF_Code", picks::province(QStringLiteral("SF_Nm"))),
        code("城市", "CS_Code", picks::city(), "SF_Code"),
        code("区域", "QY_Code", picks::district(), "CS_Code"),
        code("民族", "MZ_Code", picks::ethnic()),
        code("现居省份", "XJSF_Code", picks::province(QStringLiteral("SF_Nm"))),
        code("现居城市", "XJCS_Code", picks::city(), "XJSF_Code"),
        code("现居区域", "XJQY_Code", picks::district(), "XJCS_Code"),
        code("职业", "ZYCode", picks::occupation()),
        code("职位", "ZWCode", picks::position(false), "ZYCode"),
        code("宗教信仰", "ZJXYCode", picks::religion()),
    };
    return fields;
}

const QList<ConditionField> &queryConditionFields()
{
    static const QList<ConditionField> fields = [] {
        // A copy, so the register's list keeps its own card-type pick-list; number and order of
        // the entries stay the same.
        QList<ConditionField> out = registerConditionFields();
        for (ConditionField &f : out)
            if (f.column == u"CardTypeCode" && f.pickList) {
                // Clearing the condition lets stopped card types be chosen for a query too.
                f.pickList->where.clear();
                f.pickList->orderBy = QStringLiteral("OrderID");
            }
        return out;
    }();
    return fields;
}

Condition buildCondition(const db::Dialect &dialect, const QString &memberType, const QString &cardStatus,
                         const QList<ConditionField> &fields, const QList<ConditionValue> &values)
{
    // The member type is always the first term, so the WHERE text is never empty and memberListSql
    // can put it after WHERE without a test.
    QStringList terms{QStringLiteral("a.MemberType = ?")};
    db::Params params{memberType};
    // Adds a term together with its one value, which keeps the placeholders and the parameters in
    // step.
    const auto add = [&](const QString &term, const QVariant &value) {
        terms << term;
        params << value;
    };
    // An empty status means members of any status.
    if (!cardStatus.isEmpty())
        add(QStringLiteral("a.CardStatus = ?"), cardStatus);
    // Stops at the shorter list, so fields without a value add no term.
    for (int i = 0; i < fields.size() && i < values.size(); ++i) {
        const ConditionField &f = fields[i];
        const ConditionValue &v = values[i];
        const QString column = QStringLiteral("a.") + f.column;
        const QString typed = v.text.trimmed();
        switch (f.kind) {
        case TermKind::DateRange:
            // Each end is optional and inclusive; with both missing the field adds nothing.
            if (v.from)
                add(dialect.dateOf(column) + QStringLiteral(" >= ?"), *v.from);
            if (v.to)
                add(dialect.dateOf(column) + QStringLiteral(" <= ?"), *v.to);
            break;
        case TermKind::MonthDayRange: {
            // The year is dropped and the comparison is on text. Two-digit months and days make
            // text order equal calendar order: "02-10" sorts before "11-05".
            const QString md = dialect.monthDay(column);
            const QString from = v.from ? v.from->toString(QStringLiteral("MM-dd")) : QString();
            const QString to = v.to ? v.to->toString(QStringLiteral("MM-dd")) : QString();
            // From 20 December to 10 January gives "12-20" > "01-10", so the ends are joined by
            // OR: "12-25" passes the first test, "01-05" the second and "06-01" neither. Joined by
            // AND, no day could match.
            if (v.from && v.to && from > to) {
                // A window across the year end: from its first day to 31 December, and from
                // 1 January to its last day.
                terms << QStringLiteral("(%1 >= ? OR %1 <= ?)").arg(md);
                // Two values for one term, so add cannot be used; their order follows the two
                // placeholders.
                params << from << to;
                break;
            }
            if (v.from)
                add(md + QStringLiteral(" >= ?"), from);
            if (v.to)
                add(md + QStringLiteral(" <= ?"), to);
            break;
        }
        // These kinds compare the whole trimmed text, and a blank one sets no condition.
        case TermKind::Equals:
        case TermKind::Code:
        case TermKind::Choice:
            if (!typed.isEmpty())
                add(column + QStringLiteral(" = ?"), typed);
            break;
        case TermKind::BeginsWith:
            // The condition and the pattern both come from db::search and belong together; the
            // condition has to hold exactly one placeholder, as add binds one value.
            if (!typed.isEmpty())
                add(db::search::condition(column), db::search::pattern(typed, db::search::Match::BeginsWith));
            break;
        case TermKind::NumberRange:
            // A limit counts only when it is greater than a default Money(), so one left at that
            // value is no limit: a low of 100 with an untouched high gives just the >= term.
            if (v.low > db::Money())
                add(column + QStringLiteral(" >= ?"), QVariant::fromValue(v.low));
            if (v.high > db::Money())
                add(column + QStringLiteral(" <= ?"), QVariant::fromValue(v.high));
            break;
        }
    }
    return {terms.join(QStringLiteral(" AND ")), params};
}

// Column names are pasted into the SQL, so they must come from code, and at least one is needed.
// The statement still holds the placeholders; the caller has to bind condition's parameters in
// their order.
QString memberListSql(const QStringList &columns, const Condition &condition, ListOrder order)
{
    QStringList qualified;
    for (const QString &c : columns)
        qualified << QStringLiteral("a.") + c;
    // Passing both texts to one arg call fills them in a single pass, so neither can be mistaken
    // for a placeholder of the other. Without the CardCode order the row order is left to the
    // database.
    return QStringLiteral("SELECT %1 FROM HY_MemberView a WHERE %2").arg(qualified.join(QStringLiteral(", ")), condition.where)
           + (order == ListOrder::CardCode ? QStringLiteral(" ORDER BY a.CardCode") : QString());
}

} // namespace workstation::members
