/*
 * Derives birthday, sex, region, address and birth signs from an 18-character certificate number
 * and puts them into a data row. read() decodes the number and looks up the regions without
 * touching a row; apply() then copies its Reading into one. A region that is not found stays empty
 * in the Reading, and apply() leaves that region's columns as they were. looksLikeIdCardNumber()
 * tests the form alone and needs no database.
 */
#include "IdNumber.h"

#include "DataSet.h"
#include "Pub_Function.h"
#include "database/Staff.h"
#include "database/TextSearch.h"

#include <QRegularExpression>

namespace common::idnumber {

namespace {

// Table, columns and condition become part of the SQL text, so pass fixed names there; the value
// is bound to the condition's placeholder. Ordering by code makes the lowest matching code win.
std::optional<Place> firstPlace(const db::Database &db, const QString &table, const QString &codeColumn,
                                const QString &nameColumn, const QString &where, const QString &value)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1").arg(codeColumn, nameColumn, table, where),
                         {value});
    if (!q.next())
        return std::nullopt;
    return Place{db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))};
}

QString codeOf(const db::staff::CodeList &list, const QString &text)
{
    for (const auto &[code, name] : list)
        if (name == text)
            return code;
    return {};
}

} // namespace

std::optional<Reading> read(const db::Database &db, const QString &certificateId, const QString &number)
{
    if (certificateId.trimmed() != u"1" || number.size() != 18)
        return std::nullopt;
    bool ok = true;
    // Positions count from 1: "19900307" at positions 7 to 14 gives 1990, 3 and 7. One failed part
    // leaves ok false whatever the others give.
    const auto digits = [&](int from, int count) {
        bool digitOk = false;
        const int v = number.mid(from - 1, count).toInt(&digitOk);
        ok = ok && digitOk;
        return v;
    };
    const QDate birthday(digits(7, 4), digits(11, 2), digits(13, 2));
    if (!ok || !birthday.isValid())
        return std::nullopt;

    Reading r;
    r.birthday = birthday;
    // Index 16 is the 17th character; an odd digit such as 3 gives "1", an even one "2".
    const QChar sexChar = number.at(16);
    r.sex = sexChar.isDigit() && sexChar.digitValue() % 2 == 1 ? QStringLiteral("1") : QStringLiteral("2");
    // Province and city are found by prefix, the district by its full code: 320106 looks for codes
    // beginning with 32, then 3201, then for exactly 320106.
    const QString begins = db::search::condition(QStringLiteral("SF_Code"));
    r.province = firstPlace(db, QStringLiteral("sys_ShengFen"), QStringLiteral("SF_Code"), QStringLiteral("SF_FullName"),
                            begins, db::search::pattern(number.left(2), db::search::Match::BeginsWith));
    r.city = firstPlace(db, QStringLiteral("sys_ChengShi"), QStringLiteral("CS_Code"), QStringLiteral("CS_FullName"),
                        db::search::condition(QStringLiteral("CS_Code")),
                        db::search::pattern(number.left(4), db::search::Match::BeginsWith));
    r.district = firstPlace(db, QStringLiteral("sys_QuYu"), QStringLiteral("QY_Code"), QStringLiteral("QY_FullName"),
                            QStringLiteral("QY_Code = ?"), number.left(6));
    // Joined from the largest region to the smallest without separators; a region not found is
    // left out.
    for (const auto &place : {r.province, r.city, r.district})
        if (place)
            r.address += place->fullName;
    r.zodiacAnimal = GetZodiacAnimal(birthday);
    r.starSign = GetStarSign(birthday);
    // Codes are looked up by exact name, so the names from GetZodiacAnimal and GetStarSign must be
    // spelled as in the staff lists. Otherwise the code stays empty, and apply() writes it like
    // that.
    r.zodiacCode = codeOf(db::staff::zodiacSigns(), r.zodiacAnimal);
    r.starSignCode = codeOf(db::staff::starSigns(), r.starSign);
    return r;
}

// Overwrites what the row holds in these fields. A region's code goes into both its domicile and
// its residence column, and the address likewise into two.
void apply(DataSet &row, const Reading &reading)
{
    row.setValue(QStringLiteral("Birthday"), reading.birthday);
    row.setValue(QStringLiteral("Sex"), reading.sex);
    const auto place = [&row](const std::optional<Place> &p, const char *domicile, const char *residence) {
        if (!p)
            return;
        row.setValue(QLatin1StringView(domicile), p->code);
        row.setValue(QLatin1StringView(residence), p->code);
    };
    place(reading.province, "SF_Code", "XJSF_Code");
    place(reading.city, "CS_Code", "XJCS_Code");
    place(reading.district, "QY_Code", "XJQY_Code");
    row.setValue(QStringLiteral("HJAddress"), reading.address);
    row.setValue(QStringLiteral("XJAddress"), reading.address);
    row.setValue(QStringLiteral("SX"), reading.zodiacCode);
    row.setValue(QStringLiteral("XZ"), reading.starSignCode);
}

// 17 digits, then a digit or a capital X; a small x does not match. The birthday inside is not
// checked here, so read() may still refuse a number that passes.
bool looksLikeIdCardNumber(const QString &number)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{17}[0-9X]$"));
    return pattern.match(number).hasMatch();
}

} // namespace common::idnumber
