/*
 * Answers what a user may do with a form, writes the operation log, and turns times and dates into
 * numbers or display text. GetPopedom and WriteSysLog take the connection and the signed-in user
 * from the data module and pass both on to the variants that name them, so they need PubDM to be
 * set. The time and date functions work from their arguments alone.
 */
#include "Pub_Function.h"

#include "IniFile.h"
#include "PubDM.h"
#include "database/SysLog.h"
#include "database/procedures/Procedures.h"

QString ReadUserSetValue(const QString &section, const QString &key)
{
    return common::readUserSetValue(section, key);
}

QString GetPopedomFor(const db::Database &db, const QString &userId, const QString &caption)
{
    // Every window opened asks: one read of one statement, with no transaction of its own.
    const db::proc::ResultSet rs = db::proc::Pro_GetPopedom(db, userId, caption);
    // No row is the unknown caption; the twelve ones match the positions Open to Print in
    // Rights.h.
    if (rs.isEmpty())
        return QString(12, u'1');
    return db::value::text(rs.first());
}

QString GetPopedom(const QString &caption)
{
    return GetPopedomFor(common::PubDM->AdoConn, common::PubDM->LoginUserId(), caption);
}

void WriteSysLog(const QString &operation, const QString &actionCode, const QString &memo)
{
    WriteSysLogFor(common::PubDM->AdoConn, common::PubDM->LoginUserId(), operation, actionCode, memo);
}

int TimeTextToMinutes(const QString &text)
{
    // The length is tested before the parts, so "8:30" gives 0 instead of raising; "08:30" gives 8
    // * 60 + 30 = 510.
    if (text.size() != 5)
        return 0;
    bool okHours = false;
    bool okMinutes = false;
    const int hours = text.left(2).toInt(&okHours);
    const int minutes = text.mid(3, 2).toInt(&okMinutes);
    if (!okHours || !okMinutes)
        throw TimeTextError("not a time text: " + text.toStdString());
    return hours * 60 + minutes;
}

bool IsBadTimeText(const QString &raw)
{
    if (raw.trimmed().isEmpty())
        return true;
    QString text = raw;
    while (text.endsWith(u' '))
        text.chop(1);
    if (text.size() != 5 || text[2] != u':')
        return true;
    // toInt would also accept a sign or a blank, so " 9:30" has to be stopped here, digit by
    // digit.
    for (int i : {0, 1, 3, 4})
        if (text[i] < u'0' || text[i] > u'9')
            return true;
    return text.left(2).toInt() > 23 || text.mid(3, 2).toInt() > 59;
}

QString SecondsToMinSec(int value)
{
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return twoDigits(value / 60) + u':' + twoDigits(value % 60);
}

QString GetWeekdayName(const QDate &date)
{
    static const char *const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return QString::fromUtf8(names[date.dayOfWeek() % 7]); // Qt counts Monday 1 .. Sunday 7
}

QString GetZodiacAnimal(const QDate &date)
{
    static const QString animals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
    // Year 4 is a 鼠 year: 2024 gives 2020 % 12 = 4, 龙. Adding 12 keeps the index positive for
    // years before 4, where % gives a negative remainder.
    const int position = ((date.year() - 4) % 12 + 12) % 12;
    return animals.mid(position, 1);
}

QString GetStarSign(const QDate &date)
{
    // The first day of each sign, in calendar order from the start of the year.
    struct Start { int month, day; const char *sign; };
    static const Start starts[] = {
        {1, 20, "水瓶座"}, {2, 19, "双鱼座"}, {3, 21, "白羊座"}, {4, 21, "金牛座"},
        {5, 21, "双子座"}, {6, 22, "巨蟹座"}, {7, 23, "狮子座"}, {8, 23, "处女座"},
        {9, 23, "天秤座"}, {10, 23, "天蝎座"}, {11, 23, "射手座"}, {12, 22, "摩羯座"},
    };
    const char *sign = "摩羯座"; // 1 to 19 January
    // The last start not after the date wins, so the table must stay in ascending order: 5 March
    // passes 1/20 and 2/19 and ends as 双鱼座.
    for (const Start &s : starts)
        if (date.month() > s.month || (date.month() == s.month && date.day() >= s.day))
            sign = s.sign;
    return QString::fromUtf8(sign);
}
