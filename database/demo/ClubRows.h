#pragma once

// What the demo club and the generator share: the master rows of a club (shifts, payment
// methods, card types, goods, stores, venues, lockers, wristbands), the members' names, the
// bulk insert, and the stock receipts and open bills written through their writers.
#include "database/Database.h"
#include "database/desk/OrderLineBuilder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <random>

namespace db::demo::rows {

// Column names from one text, separated by blanks.
inline QStringList names(const char *columns)
{
    return QString::fromLatin1(columns).split(u' ', Qt::SkipEmptyParts);
}

// Money as a bound value.
inline QVariant bound(Money m) { return QVariant::fromValue(m); }

// The desk that writes the demo's rows.
inline QString user() { return QStringLiteral("admin"); }
inline QString machine() { return QStringLiteral("DEMO"); }
inline QString shift() { return QStringLiteral("01"); }

// Card types: one for each card kind ("1".."4"), in this order.
QString cardTypeOf(const QString &memberType);

// A member's name, sex ("1"/"2") and mobile number, from the random source.
struct Person {
    QString name, sex, mobile;
    QDate birthday;
};
Person person(std::mt19937 &random);

// Codes of the rows masterRows() makes.
QString goodsCode(int i);      // stock goods "G00001"..
QString serviceCode(int i);    // services "S00001"..
QString wristbandCode(int i);  // "0001"..
QString lockerCode(int i);     // "L0001"..
QString venueCode(int i);      // "CD001"..
inline QString frontStore() { return QStringLiteral("01"); }

struct MasterSizes {
    int goods, services, wristbands, lockers, venues;
};
// Shifts, payment methods, card types with their rules, units and item types, goods and
// services, the stores, the venues with their items, lockers and wristbands with their types.
void masterRows(const Database &db, const MasterSizes &sizes, std::mt19937 &random);

// One member card row with zero balances (its money moves only through the card account).
struct Card {
    QString cardCode, chipCode, memberType, cardTypeCode, status = QStringLiteral("1");
    QDate issued;
    Person person;
    QString salePnl, trainerPnl;
};
QVariantList cardRow(const Card &card);
QStringList cardColumns();

// Inserts many rows in statements of many rows each, each full statement prepared once.
class BulkInsert {
public:
    BulkInsert(const Database &db, const QString &table, const QStringList &columns);
    ~BulkInsert() noexcept(false);
    void add(const QVariantList &row);
    void flush();

private:
    QString sql(int rowCount) const;
    Database m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    int m_pendingRows = 0;
    std::optional<Statement> m_full;
};

// Stock receipts ("E1", numbered "PI") of the goods into the front store, audited through
// the stock procedure: one document per linesPerDocument goods, each good's quantity and
// amount from the random source. Returns the documents written.
QStringList receiveGoods(const Database &db, const QStringList &goods, int linesPerDocument, const QDate &date,
                         std::mt19937 &random);

// Group courses: rooms, class hours and courses, the timetable of this week and the next
// through the timetable writer, and one or two bookings of coming classes for each card
// through the booking writer. Returns the bookings made.
int courses(const Database &db, const QList<Card> &cards, std::mt19937 &random);

// What the line builder needs of the demo's desk to order on a bill: its workstation, shift,
// user and store, no venue asked for, the lines built at the moment now gives.
db::orderlines::OrderLineContext deskLineContext(const Database &db, const QString &bill, std::function<QDateTime()> now);

// Opens wristbands through the front desk's writer, every other one with a locker and every
// third one on a member card, and orders lines on each through the line builder; returns the
// bills opened.
QStringList openBills(const Database &db, const QStringList &wristbands, const QStringList &lockers,
                      const QList<Card> &cards, const QStringList &items, std::mt19937 &random);

} // namespace db::demo::rows
