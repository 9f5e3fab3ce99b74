#pragma once

#include "database/Database.h"

#include <QDate>
#include <QString>
#include <optional>

namespace common {
class DataSet;
}

// The resident identity number (document kind "1", 18 characters): what the member and staff
// registers read from it when Enter is pressed in its box. Characters 1-2, 1-4 and 1-6 name
// the province, city and district of the registered domicile; 7-14 are the birth date
// (yyyyMMdd); character 17 is odd for a man.
namespace common::idnumber {

// A place of the domicile: its code and the full name the address text is made of.
struct Place {
    QString code;
    QString fullName;
};

struct Reading {
    QDate birthday;
    QString sex;                     // "1" 男, "2" 女
    std::optional<Place> province;   // sys_ShengFen: the first code that begins with characters 1-2
    std::optional<Place> city;       // sys_ChengShi: the first code that begins with characters 1-4
    std::optional<Place> district;   // sys_QuYu: the code that equals characters 1-6
    QString address;                 // the full names of the places found, in that order
    QString zodiacCode;              // SX "01" 鼠 ... "12" 猪 of the birth year
    QString starSignCode;            // XZ "01" 白羊座 ... "12" 双鱼座 of the birthday
    QString zodiacAnimal;            // the words themselves (GetZodiacAnimal, GetStarSign), for the
    QString starSign;                // registers whose code lists number them otherwise
};

// The reading of a number of document kind "1"; nothing for another kind, another length or a
// birth date that is no date. The number's characters reach the place look-ups as bound values.
std::optional<Reading> read(const db::Database &db, const QString &certificateId, const QString &number);

// Puts a reading into the row in edit, on the columns the member and staff records share:
// Birthday, Sex, SF_Code/XJSF_Code, CS_Code/XJCS_Code, QY_Code/XJQY_Code (a place not found
// leaves its two codes), HJAddress and XJAddress, SX and XZ.
void apply(DataSet &row, const Reading &reading);

// 17 digits and a digit or "X": a number whose scanned photo file may be looked for.
bool looksLikeIdCardNumber(const QString &number);

} // namespace common::idnumber
