/*
 * Reads employees for the other subsystems, moves sparring partners between free and held, and
 * supplies the fixed code lists of the staff record. Employee reads go through select(), which
 * takes the WHERE condition as text. available() and unheld() give the same conditions to the pick
 * lists and to the update in occupyPartner(), so what is offered and what can be taken follow one
 * rule. A partner goes from "KX" to "ZY" in occupyPartner() and back in freePartner() or
 * freePartnersOfBill().
 */
#include "Staff.h"

#include "TableColumns.h"

namespace db::staff {

namespace {

// Neither blacklisted nor gone (a missing flag counts as "n"); a partner no bill holds (a
// missing state counts as free). The column prefix names the table ("p." or none).
QString available(const QString &prefix)
{
    // COALESCE is needed because NULL <> 'y' is not true in SQL: without it, employees with no
    // flag stored would drop out of every list.
    return QStringLiteral("COALESCE(%1isBlacklist, 'n') <> 'y' AND %1didate IS NULL").arg(prefix);
}
QString unheld(const QString &prefix)
{
    // NULLIF turns an empty state into NULL and COALESCE turns NULL into 'KX', so NULL, '' and
    // 'KX' pass, while 'ZY' and 'TY' do not.
    return QStringLiteral("COALESCE(NULLIF(%1plStatus, ''), 'KX') = 'KX'").arg(prefix);
}
const QString kP = QStringLiteral("p.");

// The condition is pasted into the statement, so it must be program text that names the employee
// table as p, with outside values passed through params. The LEFT JOIN keeps employees whose
// department is missing; their secName is then empty.
QList<Employee> select(const Database &db, const QString &where, const Params &params = {})
{
    QSqlQuery q = db.run(QStringLiteral("SELECT p.pnl, p.pname, p.secCode, s.secName, p.isSale, p.isTrainer, p.isPeiL,"
                                        " p.isConsultant, p.isBuyer, p.isBlacklist, p.plTypeCode, p.plStatus, p.vouCode, p.didate"
                                        " FROM HR_Personnel p LEFT JOIN HR_Sec s ON s.secCode = p.secCode"
                                        " WHERE %1 ORDER BY p.pnl").arg(where),
                         params);
    // Columns are read by their position in the SELECT list, so a column added in the middle
    // shifts every index after it.
    const auto flag = [&q](int column) { return value::trimmed(q.value(column)) == u"y"; };
    QList<Employee> list;
    while (q.next()) {
        Employee e;
        e.pnl = value::trimmed(q.value(0));
        e.pname = value::trimmed(q.value(1));
        e.secCode = value::trimmed(q.value(2));
        e.secName = value::trimmed(q.value(3));
        e.isSale = flag(4);
        e.isTrainer = flag(5);
        e.isPeiL = flag(6);
        e.isConsultant = flag(7);
        e.isBuyer = flag(8);
        e.isBlacklist = flag(9);
        e.plTypeCode = value::trimmed(q.value(10));
        e.plStatus = value::trimmed(q.value(11));
        // Same rule as unheld(): a missing or empty state reads as free, so callers need to
        // compare only with "KX".
        if (e.plStatus.isEmpty())
            e.plStatus = QStringLiteral("KX");
        e.vouCode = value::trimmed(q.value(12));
        e.didate = value::date(q.value(13));
        list << e;
    }
    return list;
}

// The flag is a column name and cannot be bound, so it has to be a literal from the code.
QList<Employee> withRole(const Database &db, const char *flag)
{
    return select(db, QStringLiteral("p.%1 = 'y' AND %2").arg(QLatin1StringView(flag), available(kP)));
}

// Codes numbered from 1 with the given width, in the order of the texts.
CodeList numbered(std::initializer_list<const char *> texts, int width)
{
    CodeList list;
    int n = 0;
    // The code is the position in the list, padded with zeros to the width: with width 2 the first
    // text gets "01" and the twelfth "12". Inserting or reordering texts would change the meaning
    // of codes already stored, so a new text belongs at the end.
    for (const char *text : texts)
        list.append({QStringLiteral("%1").arg(++n, width, 10, QLatin1Char('0')), QString::fromUtf8(text)});
    return list;
}

} // namespace

const CodeList &maritalStatuses()
{
    static const CodeList list = numbered({"未婚", "已婚", "离婚", "丧偶", "保密"}, 1);
    return list;
}

const CodeList &politicsStatuses()
{
    static const CodeList list = numbered({"中共党员", "中共预备党员", "共青团员", "民革会员", "民盟盟员", "民建会员", "民进会员",
                                           "农工党党员", "致公党党员", "九三学社社员", "台盟盟员", "无党派民主人士", "普通公民",
                                           "港澳同胞", "其他"},
                                          2);
    return list;
}

const CodeList &educations()
{
    static const CodeList list = numbered({"小学及以下", "初中", "高中", "大专", "本科", "研究生", "博士及以上"}, 1);
    return list;
}

const CodeList &zodiacSigns()
{
    static const CodeList list = numbered({"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"}, 2);
    return list;
}

const CodeList &starSigns()
{
    static const CodeList list = numbered({"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座", "天秤座", "天蝎座", "射手座",
                                           "摩羯座", "水瓶座", "双鱼座"},
                                          2);
    return list;
}

const CodeList &bloodGroups()
{
    static const CodeList list = numbered({"A型", "B型", "AB型", "O型", "其他"}, 2);
    return list;
}

const CodeList &sexes()
{
    static const CodeList list = numbered({"男", "女"}, 1);
    return list;
}

std::optional<Employee> byNumber(const Database &db, const QString &pnl)
{
    // No availability test here: blacklisted staff and staff who have left are found too, so a
    // caller who wants to offer the employee has to check isAvailable().
    const QList<Employee> list = select(db, QStringLiteral("p.pnl = ?"), {pnl.trimmed()});
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

QList<Employee> salespersons(const Database &db) { return withRole(db, "isSale"); }
QList<Employee> coaches(const Database &db) { return withRole(db, "isTrainer"); }
QList<Employee> consultants(const Database &db) { return withRole(db, "isConsultant"); }
QList<Employee> buyers(const Database &db) { return withRole(db, "isBuyer"); }

QList<Employee> freeSparringPartners(const Database &db)
{
    // The list is only a snapshot. Another desk may take a partner after it was read, so
    // occupyPartner() tests the same conditions again.
    return select(db, QStringLiteral("p.isPeiL = 'y' AND %1 AND %2").arg(available(kP), unheld(kP)));
}

// A partner already held gives false even when the same bill holds him, because the update accepts
// only an unheld state.
bool occupyPartner(const Database &db, const QString &pnl, const QString &vouCode)
{
    // The test and the change in one statement: of two desks only one changes the row.
    return db.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = ?"
                                     " WHERE pnl = ? AND isPeiL = 'y' AND %1 AND %2").arg(available(QString()), unheld(QString())),
                      {vouCode.trimmed(), pnl.trimmed()})
        == 1;
}

bool freePartner(const Database &db, const QString &pnl, const QString &vouCode)
{
    // Matching the bill as well as the state protects a partner who has since been taken for
    // another bill. A second call for the same bill changes no row and returns false, as the first
    // one emptied vouCode.
    return db.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'KX', vouCode = ''"
                                     " WHERE pnl = ? AND plStatus = 'ZY' AND vouCode = ?"),
                      {pnl.trimmed(), vouCode.trimmed()})
        == 1;
}

int freePartnersOfBill(const Database &db, const QString &vouCode)
{
    // Zero is a normal result: the bill held no partner, or they were given back before.
    return db.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'KX', vouCode = ''"
                                     " WHERE vouCode = ? AND plStatus = 'ZY'"),
                      {vouCode.trimmed()});
}

QString clubMisfitsDepartments(const Database &db, const QString &code, const QString &name)
{
    // A width of 0 means that the column was not found or reported no width; its check below is
    // then skipped.
    int codeWidth = 0, nameWidth = 0;
    for (const TableColumn &c : tableColumns(db, QStringLiteral("HR_Sec"))) {
        // Letter case is ignored because PostgreSQL folds unquoted column names to lower case, so
        // secCode may come back as seccode.
        if (c.name.compare(u"secCode", Qt::CaseInsensitive) == 0)
            codeWidth = c.width;
        else if (c.name.compare(u"secName", Qt::CaseInsensitive) == 0)
            nameWidth = c.width;
    }
    // The trimmed length may equal the width: with a width of 10, ten characters pass and eleven
    // are refused. The code is tested before the name, so when both are too long only the message
    // about the code is returned.
    if (codeWidth > 0 && code.trimmed().size() > codeWidth)
        return QStringLiteral("公司代码不能超过%1个字符(部门编码的长度)!").arg(codeWidth);
    if (nameWidth > 0 && name.trimmed().size() > nameWidth)
        return QStringLiteral("公司名称不能超过%1个字符(部门名称的长度)!").arg(nameWidth);
    return {};
}

} // namespace db::staff
