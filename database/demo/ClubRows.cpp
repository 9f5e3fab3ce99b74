/*
 * Builds a demo club's data in two layers. The master rows are written with direct INSERTs, small
 * tables row by row and larger ones through BulkInsert, while receipts, timetables, bookings and
 * bills go through the program's own procedures and writers. masterRows() has to run first,
 * because the later steps use the codes of its goods, store, wristbands and lockers. The functions
 * that vary their data draw from one generator passed by reference, so adding, removing or moving
 * a draw changes everything drawn after it. A refused receipt, opening or order line is raised as
 * ProcedureError rather than skipped.
 */
#include "ClubRows.h"

#include "database/Courses.h"
#include "database/Errors.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "database/stock/Stock.h"
#include "database/desk/OrderLineBuilder.h"
#include "database/desk/WristbandOpening.h"

#include <algorithm>
#include <exception>

namespace db::demo::rows {

namespace {

// Both ends are included, so an index into a list is drawn up to size - 1. from must not exceed
// to, which means callers have to rule out an empty list before drawing from it.
int pick(std::mt19937 &random, int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "平",
                              "刚", "桂英", "建华", "晓东", "海燕", "志强", "雪", "琳", "宇", "欣"};

// Sends one statement per row, which suits the short lookup lists here; the goods, venues, lockers
// and wristbands go through BulkInsert instead. Each inner list must follow the order of the
// placeholders in sql.
void insertAll(const Database &db, const QString &sql, const QList<QVariantList> &values)
{
    for (const QVariantList &v : values)
        db.run(sql, v);
}

} // namespace

QString cardTypeOf(const QString &memberType)
{
    return QStringLiteral("0") + memberType; // "01".."04"
}

Person person(std::mt19937 &random)
{
    Person p;
    p.name = QString::fromUtf8(kSurnames[pick(random, 0, std::size(kSurnames) - 1)])
             + QString::fromUtf8(kGiven[pick(random, 0, std::size(kGiven) - 1)]);
    p.sex = pick(random, 0, 1) ? QStringLiteral("1") : QStringLiteral("2");
    // Padding to nine digits keeps the number at eleven: a draw of 42 gives "13000000042".
    p.mobile = QStringLiteral("13%1").arg(pick(random, 0, 999999999), 9, 10, QLatin1Char('0'));
    // The day stops at 28 so that every month drawn, February included, gives a valid date.
    p.birthday = QDate(pick(random, 1965, 2004), pick(random, 1, 12), pick(random, 1, 28));
    return p;
}

// The width is a minimum: 7 becomes "G00007", and a number with more digits than the padding is
// not cut. Padded codes also sort as text in number order while they keep the same length.
QString goodsCode(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }
QString serviceCode(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }
QString wristbandCode(int i) { return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')); }
QString lockerCode(int i) { return QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')); }
QString venueCode(int i) { return QStringLiteral("CD%1").arg(i, 3, 10, QLatin1Char('0')); }

// Opens no transaction of its own, so a failure halfway leaves it to the caller to undo the rows
// already written; fillDemoClub() wraps the call in one. Lookup rows come before the goods and
// venues that carry their codes.
void masterRows(const Database &db, const MasterSizes &sizes, std::mt19937 &random)
{
    // Code "01" is the one shift() returns, so the shift the demo's desk writes with exists as a
    // row.
    insertAll(db, QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime, BanCiMemo) VALUES (?, ?, ?, ?, '')"),
              {{QStringLiteral("01"), QStringLiteral("早班"), QStringLiteral("08:00"), QStringLiteral("16:00")},
               {QStringLiteral("02"), QStringLiteral("晚班"), QStringLiteral("16:00"), QStringLiteral("23:59")}});
    // Cash, which DemoClub.cpp also pays with, is not among the rows added here.
    insertAll(db, QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, isDefault, isStop, OrderID, Memo)"
                                 " VALUES (?, ?, 'n', 'n', ?, '')"),
              {{QStringLiteral("BankCard"), QStringLiteral("银行卡"), 10}, {QStringLiteral("WeiXin"), QStringLiteral("微信支付"), 20}});

    // Card types of the four kinds, with the stored-value card's top-up bonuses.
    insertAll(db, QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, DiscountRate, ValidMonths, CzTimes, OrderID, isStop, Memo)"
                                 " VALUES (?, ?, ?, ?, ?, ?, 'n', '')"),
              {{cardTypeOf(QStringLiteral("1")), QStringLiteral("储值金卡"), QStringLiteral("0.9"), 24, QVariant(), 10},
               {cardTypeOf(QStringLiteral("2")), QStringLiteral("二十次卡"), QStringLiteral("1"), 12, 20, 20},
               {cardTypeOf(QStringLiteral("3")), QStringLiteral("年卡"), QStringLiteral("1"), 12, QVariant(), 30},
               {cardTypeOf(QStringLiteral("4")), QStringLiteral("私教课时卡"), QStringLiteral("1"), 12, QVariant(), 40}});
    insertAll(db, QStringLiteral("INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney, GiveRate, GiveMoney) VALUES (?, ?, ?, ?)"),
              {{cardTypeOf(QStringLiteral("1")), 0, 0, 0},
               {cardTypeOf(QStringLiteral("1")), 1000, QStringLiteral("0.1"), 0},
               {cardTypeOf(QStringLiteral("1")), 3000, QStringLiteral("0.15"), 0}});
    // One point for each 10 spent. consume() in DemoClub.cpp works out its points with the same
    // rate written in its own code, so a change here needs the same change there.
    insertAll(db, QStringLiteral("INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (?, ?)"), {{10, 1}});

    // The goods, services and venue items below carry these codes as literals: "01", "02" and "03"
    // in that order. The units that follow are used the same way.
    insertAll(db, QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES (?, ?, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("饮料食品"), 10}, {QStringLiteral("02"), QStringLiteral("健身服务"), 20},
               {QStringLiteral("03"), QStringLiteral("场地"), 30}});
    insertAll(db, QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES (?, ?, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("瓶"), 10}, {QStringLiteral("02"), QStringLiteral("次"), 20},
               {QStringLiteral("03"), QStringLiteral("小时"), 30}});
    // The first store takes its code from frontStore(), which the receipts and the order lines
    // also use, so goods are received into the store they are sold from.
    insertAll(db, QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, Memo, isStop, OrderID) VALUES (?, ?, '', 'n', ?)"),
              {{frontStore(), QStringLiteral("前台仓"), 10}, {QStringLiteral("02"), QStringLiteral("总仓"), 20}});

    const char *const drinks[] = {"矿泉水", "运动饮料", "能量棒", "蛋白粉", "毛巾", "果汁", "咖啡", "酸奶"};
    {
        // The enclosing block matters: the destructor writes the last, partly filled batch where
        // the block ends, so the items are in the table before the venues that name them are
        // inserted.
        BulkInsert goods(db, QStringLiteral("Sp_ItemDetail"),
                         names("ItemTypeCode ItemCode ItemName UnitCode price CbPrice WarningKC isJRKC isPriceRule "
                               "isGive isDiscount isJiFen isEditPrice isHWF isSaleTc SaleTcRate SaleTcMoney isChangDi "
                               "isBinding isSpecialPrice isPeiL isStop OrderID"));
        // Builds the 23 values in exactly the order of the column names above; a column added or
        // moved there must be added or moved here too. Only items with stock "y" get a warning
        // level, 10, and the others get NULL.
        const auto row = [](const QString &type, const QString &code, const QString &name, const QString &unit, int price, QVariant cost,
                            const QString &stock, const QString &venue, int order) {
            return QVariantList{type, code, name, unit, price, cost, stock == u"y" ? QVariant(10) : QVariant(), stock,
                                QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("y"), QStringLiteral("y"), QStringLiteral("n"),
                                QStringLiteral("n"), QStringLiteral("n"), 0, 0, venue, QStringLiteral("n"), QStringLiteral("n"),
                                QStringLiteral("n"), QStringLiteral("n"), order};
        };
        for (int i = 1; i <= sizes.goods; ++i) {
            const int price = pick(random, 3, 60);
            // The first eight goods have plain names; after that the list repeats with the number
            // attached, so item 9 is the first name followed by "9".
            const QString name = i <= int(std::size(drinks)) ? QString::fromUtf8(drinks[i - 1])
                                                             : QString::fromUtf8(drinks[(i - 1) % std::size(drinks)]) + QString::number(i);
            // 10000 units make 1.00, so 4000 units are 0.4 and the cost is 40 % of the price: a
            // price of 50 gives a cost of 20.
            goods.add(row(QStringLiteral("01"), goodsCode(i), name, QStringLiteral("01"), price,
                          bound(Money::fromWhole(price).times(Money::fromUnits(4000))), QStringLiteral("y"), QStringLiteral("n"), i * 10));
        }
        const char *const services[] = {"团体操", "游泳", "瑜伽", "动感单车", "按摩", "桑拿", "私教体验课", "体测"};
        for (int i = 1; i <= sizes.services; ++i) {
            const QString name = QString::fromUtf8(services[(i - 1) % std::size(services)])
                                 + (i > int(std::size(services)) ? QString::number(i) : QString());
            // Prices run from 20 to 200 in steps of ten. A service has no cost and no stock, which
            // is why the receipts are made for goods alone.
            goods.add(row(QStringLiteral("02"), serviceCode(i), name, QStringLiteral("02"), pick(random, 2, 20) * 10, 0,
                          QStringLiteral("n"), QStringLiteral("n"), i * 10));
        }
        // One item for each venue type, ordered when a venue is opened.
        goods.add(row(QStringLiteral("03"), QStringLiteral("V00001"), QStringLiteral("羽毛球场"), QStringLiteral("03"), 80, 0,
                      QStringLiteral("n"), QStringLiteral("y"), 10));
        // The venues below refer to this code and to V00001 by literal, so the codes must stay the
        // same in both places.
        goods.add(row(QStringLiteral("03"), QStringLiteral("V00002"), QStringLiteral("篮球场"), QStringLiteral("03"), 200, 0,
                      QStringLiteral("n"), QStringLiteral("y"), 20));
    }

    // Venues, lockers and wristbands with their types.
    insertAll(db, QStringLiteral("INSERT INTO Bas_ChangDiType (ChangDiTypeCode, ChangDiTypeName, isStop, OrderID) VALUES (?, ?, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("羽毛球场"), 10}, {QStringLiteral("02"), QStringLiteral("篮球场"), 20}});
    insertAll(db, QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, isStop, OrderID) VALUES (?, ?, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("男更衣室"), 10}, {QStringLiteral("02"), QStringLiteral("女更衣室"), 20}});
    insertAll(db, QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, isStop, OrderID) VALUES (?, ?, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("男宾"), 10}, {QStringLiteral("02"), QStringLiteral("女宾"), 20}});
    {
        BulkInsert venues(db, QStringLiteral("Bas_ChangDi"),
                          names("ChangDiTypeCode ChangDiCode ChangDiName ItemCode isLightControl isStop OrderID Status"));
        // Each type's resources lie together in the boards' order, so that every type shows
        // under one header.
        for (int i = 1; i <= sizes.venues; ++i) {
            // Three quarters of the venues, rounded up, are of the first type: with 8 venues (24 +
            // 3) / 4 gives 6, so numbers 1 to 6 are badminton and 7 and 8 basketball.
            const bool badminton = i <= (sizes.venues * 3 + 3) / 4;
            venues.add({badminton ? QStringLiteral("01") : QStringLiteral("02"), venueCode(i),
                        (badminton ? QStringLiteral("羽毛球%1号场") : QStringLiteral("篮球%1号场")).arg(i),
                        badminton ? QStringLiteral("V00001") : QStringLiteral("V00002"), QStringLiteral("n"), QStringLiteral("n"),
                        i * 10, QStringLiteral("KX")});
        }
        BulkInsert lockers(db, QStringLiteral("Bas_ChuWuGui"),
                           names("ChuWuGuiTypeCode ChuWuGuiCode ChuWuGuiName isStop OrderID Status"));
        // The first half, rounded up, belongs to type "01": of 20 lockers these are 1 to 10, and
        // of 5 they would be 1 to 3. The wristbands are split the same way.
        for (int i = 1; i <= sizes.lockers; ++i)
            lockers.add({i <= (sizes.lockers + 1) / 2 ? QStringLiteral("01") : QStringLiteral("02"), lockerCode(i), QStringLiteral("%1号柜").arg(i),
                         QStringLiteral("n"), i * 10, QStringLiteral("KX")});
        BulkInsert bands(db, QStringLiteral("Bas_ShouPai"),
                         names("ShouPaiTypeCode ShouPaiCode ShouPaiName ShouPaiChipCode isStop OrderID Status"));
        // The chip code is a fixed base plus the number, as eight upper-case hexadecimal digits:
        // band 1 has "05000001" and band 10 "0500000A". Each band thus has its own chip code.
        for (int i = 1; i <= sizes.wristbands; ++i)
            bands.add({i <= (sizes.wristbands + 1) / 2 ? QStringLiteral("01") : QStringLiteral("02"), wristbandCode(i), wristbandCode(i),
                       QStringLiteral("%1").arg(0x5000000 + i, 8, 16, QLatin1Char('0')).toUpper(), QStringLiteral("n"), i * 10,
                       QStringLiteral("KX")});
    }
}

// fillDemoClub() builds its INSERT from this list and binds cardRow() to it, so the two must agree
// in order and in number, 14 at present.
QStringList cardColumns()
{
    return names("CardCode ChipCode MemberType CardTypeCode CardStatus FkDate MemberName Sex Birthday Mobile SalePnl "
                 "TrainerPnl CreateUser CreateDateTime");
}

// Values in the order of cardColumns(). The creation time is nine o'clock on the day of issue, so
// a card issued in the past does not look as if it was made today.
QVariantList cardRow(const Card &c)
{
    return {c.cardCode,        c.chipCode,       c.memberType,        c.cardTypeCode, c.status,
            c.issued,          c.person.name,    c.person.sex,        c.person.birthday, c.person.mobile,
            c.salePnl,         c.trainerPnl,     user(),              QDateTime(c.issued, QTime(9, 0))};
}

// There must be at least one column, since the batch size divides by their number. The 23 goods
// columns give 2000 / 23 = 86 rows per statement; the 8 venue columns would give 250 and are held
// at 100.
BulkInsert::BulkInsert(const Database &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns)
{
    // The SQLite driver names each "?" and the engine looks each name up among those before
    // it, so preparing grows with the square of the parameters: statements of about 2,000
    // parameters keep that small while still saving most round trips.
    m_rowsPerStatement = std::max(1, std::min<int>(100, 2000 / int(columns.size())));
}

// Writes the rows still pending, and may therefore throw. A destructor is noexcept by default, and
// a failed insert would then end the program instead of reaching the caller.
BulkInsert::~BulkInsert() noexcept(false)
{
    // While another exception is unwinding the stack, a second one leaving this destructor would
    // terminate the program, so the pending rows are dropped.
    if (!std::uncaught_exceptions())
        flush();
}

// Repeats one group of placeholders per row: two rows of three columns end in "VALUES (?, ?, ?),
// (?, ?, ?)". rowCount must be at least 1, or nothing would follow VALUES.
QString BulkInsert::sql(int rowCount) const
{
    QString one = QStringLiteral("(?");
    for (int i = 1; i < m_columns.size(); ++i)
        one += QStringLiteral(", ?");
    one += u')';
    QStringList all(rowCount, one);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
}

void BulkInsert::add(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_columns.size());
    // Appends the row's values one by one rather than as a nested list, so m_pending stays flat
    // and lines up with the placeholders sql() writes.
    m_pending += row;
    if (++m_pendingRows == m_rowsPerStatement) {
        // Prepared when the first batch fills up and used again for each later one, so an insert
        // that never fills a batch does not pay for it.
        if (!m_full)
            m_full.emplace(m_db.prepare(sql(m_rowsPerStatement)));
        m_full->run(m_pending);
        m_pending.clear();
        m_pendingRows = 0;
    }
}

void BulkInsert::flush()
{
    // Makes a repeated flush harmless: after an explicit one, the destructor finds nothing left to
    // write.
    if (m_pendingRows == 0)
        return;
    // A partial batch has fewer rows than m_full was prepared for, so it needs a statement of its
    // own length.
    m_db.run(sql(m_pendingRows), m_pending);
    m_pending.clear();
    m_pendingRows = 0;
}

QStringList receiveGoods(const Database &db, const QStringList &goods, int linesPerDocument, const QDate &date,
                         std::mt19937 &random)
{
    QStringList documents;
    // linesPerDocument must be at least 1 for the loop to advance. With 200 per document, 250
    // goods make two documents, of 200 and 50 lines; an empty list makes none.
    for (int from = 0; from < goods.size(); from += linesPerDocument) {
        // One transaction per document keeps its number, header, lines and audit together; a
        // refusal throws before the commit.
        Transaction tx(db);
        const QString number = proc::Pro_Sys_GetBillNo(db, QStringLiteral("PI"));
        db.run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, Pnl, CreateUser, CreateDateTime, shUser, Memo)"
                              " VALUES (?, 'E1', ?, ?, '', 'HR000005', ?, ?, '', ?)"),
               {number, date, frontStore(), user(), QDateTime(date, QTime(10, 0)), QStringLiteral("期初进货")});
        BulkInsert lines(db, QStringLiteral("Sp_mioDetail"),
                         names("vouCode ItemCode price number payMoney"));
        for (int i = from; i < std::min<int>(from + linesPerDocument, goods.size()); ++i) {
            const int quantity = pick(random, 24, 240);
            const Money price = Money::fromUnits(pick(random, 10, 300) * 1000); // 1.00 .. 30.00
            lines.add({number, goods[i], bound(price), quantity, bound(price * quantity)});
        }
        // Without this the last lines would be written by the destructor at the end of the loop
        // body, after the audit and the commit.
        lines.flush();
        const QString answer = proc::pro_miovou(db, number, user(), QStringLiteral("1")).first().toString();
        // The procedure reports its result as text, so success is recognised by this exact
        // wording; a change to the message there must be made here too.
        if (answer != QStringLiteral("审核成功!"))
            throw ProcedureError(QStringLiteral("receipt %1 was refused: %2").arg(number, answer));
        tx.commit();
        documents << number;
    }
    return documents;
}

int courses(const Database &db, const QList<Card> &cards, std::mt19937 &random)
{
    insertAll(db, QStringLiteral("INSERT INTO Sys_ClassRoom (RoomCode, RoomName, MaxNum, isStop, OrderID) VALUES (?, ?, ?, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("操课房"), 30, 10}, {QStringLiteral("02"), QStringLiteral("单车房"), 20, 20}});
    insertAll(db, QStringLiteral("INSERT INTO Sys_ClassHour (HourCode, HourName, BegTime, EndTime, Times, isStop, OrderID)"
                                 " VALUES (?, ?, ?, ?, 60, 'n', ?)"),
              {{QStringLiteral("01"), QStringLiteral("早课"), QStringLiteral("09:00"), QStringLiteral("10:00"), 10},
               {QStringLiteral("02"), QStringLiteral("午课"), QStringLiteral("12:00"), QStringLiteral("13:00"), 20},
               {QStringLiteral("03"), QStringLiteral("晚课"), QStringLiteral("19:00"), QStringLiteral("20:00"), 30}});
    // Names are UTF-8 and codes and rooms plain ASCII, hence the different conversions below. The
    // sort order comes from the code: "03" gives 30.
    struct Course { const char *code, *name, *room; };
    const Course list[] = {{"01", "瑜伽", "01"}, {"02", "动感单车", "02"}, {"03", "普拉提", "01"}, {"04", "搏击操", "01"}};
    for (const Course &c : list)
        db.run(QStringLiteral("INSERT INTO Sys_Course (CourseCode, CourseName, pnl, RoomCode, isStop, OrderID) VALUES (?, ?, 'HR000002', ?, 'n', ?)"),
               {QString::fromLatin1(c.code), QString::fromUtf8(c.name), QString::fromLatin1(c.room), QString::fromLatin1(c.code).toInt() * 10});

    const QDate today = db.serverNow().date();
    const db::courses::Stamp stamp{machine(), shift(), user()};
    // Classes that can still be booked, gathered from both weeks; those before today are left out.
    QList<db::courses::ScheduledClass> booked;
    for (const db::courses::Week &week : {db::courses::weekOf(today), db::courses::weekOf(today).next()}) {
        QList<db::courses::ScheduledClass> classes;
        for (QDate day = week.first; day <= week.last; day = day.addDays(1))
            for (int hour = 1; hour <= 3; ++hour) {
                // Three consecutive hours modulo four courses give three different courses on each
                // day. Monday is 1, so its first hour takes index 2, the second 3 and the third 0.
                const Course &c = list[(day.dayOfWeek() + hour) % std::size(list)];
                // QByteArray compares the characters, where two plain char pointers would be
                // compared by address. The cycling room's classes get 20 places and the others 30,
                // matching the MaxNum of the rooms above.
                const bool cycling = QByteArray(c.room) == "02";
                classes.append({day, QStringLiteral("0%1").arg(hour), QString::fromLatin1(c.code), QStringLiteral("HR000002"),
                                QString::fromLatin1(c.room), cycling ? 20 : 30});
            }
        // The whole week is saved, its past days included, before any booking is asked for, so the
        // classes offered below are already in the timetable.
        db::courses::replaceWeek(db, week, classes, stamp);
        for (const auto &c : classes)
            if (c.date >= today)
                booked << c;
    }
    int bookings = 0;
    for (const Card &card : cards) {
        // This is the number of attempts. One that draws a class the card already holds is skipped
        // without a new draw, so a card can end up with fewer bookings.
        const int n = pick(random, 1, 2);
        for (int b = 0; b < n && !booked.isEmpty(); ++b) {
            const db::courses::ScheduledClass &c = booked[pick(random, 0, booked.size() - 1)];
            // book() refuses a class the card holds already by leaving its unit of work, which
            // would end the caller's: such a class is not asked for.
            if (!db::courses::activeBooking(db, c.date, c.hourCode, c.courseCode, card.cardCode).isEmpty())
                continue;
            const db::courses::BookingOutcome o = db::courses::book(
                db, {c.date, c.hourCode, c.courseCode, card.cardCode, card.memberType, card.cardTypeCode, QString(), stamp});
            // A booking that is turned down without an exception is simply not counted.
            bookings += o.booked ? 1 : 0;
        }
    }
    return bookings;
}

db::orderlines::OrderLineContext deskLineContext(const Database &db, const QString &bill, std::function<QDateTime()> now)
{
    db::orderlines::OrderLineContext context;
    context.db = db;
    context.billCode = bill;
    context.machine = machine();
    context.shift = shift();
    context.user = user();
    context.storeCode = frontStore();
    context.pickVenue = [](const QDateTime &, const QDateTime &, int) { return std::optional<db::orderlines::VenuePick>(); };
    // The time is a function rather than a value so that the caller chooses the clock:
    // settleBill() passes a fixed past moment, openBills() the server's current time.
    context.now = std::move(now);
    return context;
}

QStringList openBills(const Database &db, const QStringList &wristbands, const QStringList &lockers, const QList<Card> &cards,
                      const QStringList &items, std::mt19937 &random)
{
    const QDate today = db.serverNow().date();
    const db::spkd::Desk desk{machine(), shift(), user(), today};
    QStringList bills;
    int cardIndex = 0;
    for (int i = 0; i < wristbands.size(); ++i) {
        // Even positions take the lockers in turn while they last: with 8 bands and 4 lockers,
        // bands 0, 2, 4 and 6 get lockers 0 to 3. With 3 lockers, band 6 would go without.
        const QString locker = i % 2 == 0 && i / 2 < lockers.size() ? lockers[i / 2] : QString();
        std::optional<db::spkd::Card> card;
        if (i % 3 == 0 && !cards.isEmpty()) {
            // The index wraps around, so having fewer cards than card openings uses a card again:
            // with 8 bands, positions 0, 3 and 6 need three cards, and with two the last one gets
            // the first card.
            const Card &c = cards[cardIndex++ % cards.size()];
            card = db::spkd::Card{c.cardCode, c.chipCode, c.memberType, c.cardTypeCode};
        }
        const db::spkd::Opening opened =
            db::spkd::openBands(db, desk, {{wristbands[i], locker}}, wristbands[i], card, QString(), db.serverNow());
        if (!opened.ok())
            throw ProcedureError(QStringLiteral("wristband %1 was not opened: %2").arg(wristbands[i], opened.message));
        bills << opened.bills;

        // The context carries the bill's code, so each bill gets a builder of its own.
        db::orderlines::TOrderLineBuilder builder(deskLineContext(db, opened.lastBill(), [db] { return db.serverNow(); }));
        // An empty item list orders nothing, since drawing from it would ask pick() for the range
        // 0 to -1.
        const int lines = items.isEmpty() ? 0 : pick(random, 1, 3);
        for (int l = 0; l < lines; ++l) {
            if (!builder.AddLine(items[pick(random, 0, items.size() - 1)], Money::fromWhole(pick(random, 1, 2))))
                throw ProcedureError(QStringLiteral("a line of bill %1 was not ordered").arg(opened.lastBill()));
            // Called after each line that was ordered and before the next one begins, the same
            // sequence as in settleBill().
            builder.AddBoundItems();
        }
    }
    return bills;
}

} // namespace db::demo::rows
