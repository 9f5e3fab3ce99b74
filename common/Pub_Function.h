#pragma once

#include "database/Database.h"

#include <QDate>
#include <QString>
#include <stdexcept>

// Shared functions that need no window.

// A five-character time text whose parts are not numbers.
class TimeTextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The value of a key of UserSet.ini in the program's folder; empty when the file or key is missing.
QString ReadUserSetValue(const QString &section, const QString &key);

// The rights text of a user for a form or action caption: "1"/"0" by position (1 opens the
// form, 2..12 the toolbar actions). When the database knows no such caption every position
// is granted. Database errors propagate.
QString GetPopedomFor(const db::Database &db, const QString &userId, const QString &caption);

// The rights text of the signed-in user for a caption (on the data module's connection).
QString GetPopedom(const QString &caption);
// Appends one operation-log row for the signed-in user (on the data module's connection;
// database/SysLog.h writes it).
void WriteSysLog(const QString &operation, const QString &actionCode, const QString &memo);

// "HH:mm" → minutes since midnight; a text of any other length gives 0; five characters
// whose parts are not numbers raise TimeTextError.
int TimeTextToMinutes(const QString &text);
// True unless the text, trailing blanks ignored, is exactly "HH:mm" with hour 00-23 and minute 00-59.
bool IsBadTimeText(const QString &text);
// v → (v div 60) ":" (v mod 60), each part at least two digits ("100:00" for 6000).
QString SecondsToMinSec(int value);
// "星期日" .. "星期六".
QString GetWeekdayName(const QDate &date);
// The animal of the date's calendar year (2020 gives 鼠).
QString GetZodiacAnimal(const QDate &date);
// "白羊座" .. "双鱼座" by month and day.
QString GetStarSign(const QDate &date);
