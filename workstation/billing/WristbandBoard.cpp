/*
 * Describes the wristband board as data (queries, field names, state colours and a text builder)
 * for a general tile board to draw, and answers the questions the board asks about one code or
 * bill. A typed text goes through resolveCode first, which turns chip numbers into stored codes;
 * openBillOf then finds the bill by such a code. Both bill lookups share one column list and one
 * row reader, so these must change together. Everything is read from the database at the call; no
 * state is kept between calls.
 */
#include "WristbandBoard.h"

#include "database/Bills.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace workstation::wristbandboard {

namespace {

const QString kLineBreak = QStringLiteral("\n\r");

// The columns of the open-bill query that the bill's text reads.
constexpr int kBillOpened = 3, kBillMember = 4;

} // namespace

tiles::BoardSpec boardSpec()
{
    tiles::BoardSpec s;
    // A NULL state is read as "KX", so a wristband without one shows as free. The condition 1=1 is
    // true for every row and lets further conditions follow with AND.
    s.resourceSql = QStringLiteral("select a.ShouPaiTypeCode,a.ShouPaiCode,COALESCE(a.Status,'KX') as Status From Bas_ShouPai a where 1=1");
    s.typeColumn = QStringLiteral("a.ShouPaiTypeCode");
    s.orderBy = QStringLiteral(" order by a.OrderID,a.ShouPaiCode");
    s.typeCodeField = QStringLiteral("ShouPaiTypeCode");
    s.typeSql = QStringLiteral("select ShouPaiTypeCode,ShouPaiTypeName From Bas_ShouPaiType");
    s.codeField = QStringLiteral("ShouPaiCode");
    s.statusField = QStringLiteral("Status");
    // The opening time as its "yyyy-MM-dd hh:mm:ss" text: a tile shows only its hours and
    // minutes, and a date-time value would cost a local-time conversion for every open bill.
    s.billSql = QStringLiteral("select a.vouCode,a.MergevouCode,a.ShouPaiCode,CAST(a.CreateDateTime AS VARCHAR(19)) as CreateDateTime,b.MemberName "
                               "from SY_OpenOrder a left join HY_Member b on b.CardCode=a.CardCode where ")
                + db::bills::boardBill(QStringLiteral("a"))
                + QStringLiteral(" and COALESCE(a.ShouPaiCode,'') <> '' order by a.CreateDateTime,a.vouCode");
    s.billLinkField = QStringLiteral("ShouPaiCode");
    s.billText = [](const QSqlRecord &bill) {
        // By position and without the general formatters: a board writes every open bill's text
        // on each refresh.
        const auto created = db::value::timeOfDay(bill.value(kBillOpened));
        const QString name = db::value::trimmed(bill.value(kBillMember));
        QString t;
        // Room for "hh:mm", the two break characters and the name: a name of three characters
        // reserves 5 + 2 + 3 = 10.
        t.reserve(5 + kLineBreak.size() + name.size());
        if (created) {
            // The digits are computed singly to keep the leading zeros: 9:05 gives 0, 9, 0 and 5,
            // so "09:05".
            const int h = created->hour(), m = created->minute();
            const QChar hhmm[] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), u':', QChar(u'0' + m / 10), QChar(u'0' + m % 10)};
            t.append(hhmm, 5);
        }
        // A bill without a member name shows its time alone, with no empty second line.
        if (!name.isEmpty())
            t += kLineBreak + name;
        return t;
    };
    const QColor free(205, 235, 207), used(196, 198, 238), continued(255, 196, 225), stopped(227, 224, 170);
    s.states = {
        {QStringLiteral("KX"), {QStringLiteral("KX"), free, kLineBreak + QStringLiteral("空闲"), false}},
        {QStringLiteral("ZY"), {QStringLiteral("ZY"), used, QString(), true}},
        {QStringLiteral("XP"), {QStringLiteral("XP"), continued, QString(), true}},
        {QStringLiteral("TY"), {QStringLiteral("TY"), stopped, kLineBreak + QStringLiteral("停用"), false}},
    };
    // A state outside the four above takes the free colour but no text, in line with menuEntries,
    // which offers the opening for it.
    s.otherState = {QString(), free, QString(), false};
    s.noBillText = kLineBreak + QStringLiteral("占用");
    return s;
}

// The member query comes first and returns at once, so a text that fits both a card and a
// wristband is taken as the card. If several rows fit, say one by its code and another by its
// chip, the lowest code wins. A stopped wristband is still returned as found; the caller has to
// look at stopped.
Resolved resolveCode(const db::Database &db, const QString &typed)
{
    Resolved r;
    r.code = typed;
    QSqlQuery card = db.run(QStringLiteral("SELECT CardCode FROM HY_Member WHERE CardCode = ? OR ChipCode = ? ORDER BY CardCode"),
                            {typed, typed});
    if (card.next()) {
        r.kind = Resolved::Kind::Card;
        r.code = db::value::trimmed(card.value(0));
        return r;
    }
    QSqlQuery band = db.run(QStringLiteral("SELECT ShouPaiCode, isStop FROM Bas_ShouPai WHERE ShouPaiCode = ? OR ShouPaiChipCode = ? "
                                           "ORDER BY ShouPaiCode"),
                            {typed, typed});
    if (band.next()) {
        r.kind = Resolved::Kind::Wristband;
        r.code = db::value::trimmed(band.value(0));
        r.stopped = db::value::trimmed(band.value(1)) == u"y";
    }
    return r;
}

namespace {

// Reads by position, so the order of kBillColumns has to match: bill, merge code, lock, locker. An
// empty result gives nullopt.
std::optional<OpenBill> firstBill(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return OpenBill{db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)), db::value::trimmed(q.value(2)) == u"y",
                    db::value::trimmed(q.value(3))};
}

const QString kBillColumns = QStringLiteral("SELECT vouCode, MergevouCode, isLock, ChuWuGuiCode FROM SY_OpenOrder WHERE ");

} // namespace

// The code is bound twice, once for the card and once for the wristband. With several open bills
// the oldest is taken, and the bill number decides between equal times. Chip numbers are not
// compared here.
std::optional<OpenBill> openBillOf(const db::Database &db, const QString &code)
{
    QSqlQuery q = db.run(kBillColumns + db::bills::openBill() +
                             QStringLiteral(" AND (CardCode = ? OR ShouPaiCode = ?) ORDER BY CreateDateTime, vouCode"),
                         {code, code});
    return firstBill(q);
}

// The open-bill condition applies here too, so a number whose bill has since been closed gives
// nullopt, just as an unknown number does.
std::optional<OpenBill> openBill(const db::Database &db, const QString &vouCode)
{
    QSqlQuery q = db.run(kBillColumns + db::bills::openBill() + QStringLiteral(" AND vouCode = ?"), {vouCode});
    return firstBill(q);
}

MenuEntries menuEntries(const db::Database &db, const QString &bandCode, const QString &billCode)
{
    MenuEntries m;
    QSqlQuery q = db.run(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = ?"), {bandCode});
    if (!q.next())
        return m;
    const QString status = db::value::trimmed(q.value(0));
    if (status == u"TY")
        return m;
    // "KX" and any unlisted state end here with the opening as the single entry.
    if (status != u"ZY" && status != u"XP") {
        m.open = true;
        return m;
    }
    // Sets the locker change along with the others; it is corrected below once the bill's locker
    // is known.
    m.order = m.checkout = m.deposit = m.cancel = m.rent = m.changeBand = m.changeLocker = true;
    // An empty bill code skips the query and counts as a bill without a locker.
    const QString locker = billCode.isEmpty()
        ? QString()
        : db::value::trimmed(db.scalar(QStringLiteral("SELECT ChuWuGuiCode FROM SY_OpenOrder WHERE vouCode = ?"), {billCode}));
    m.changeLocker = !locker.isEmpty();
    return m;
}

} // namespace workstation::wristbandboard
