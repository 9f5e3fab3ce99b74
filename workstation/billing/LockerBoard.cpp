/*
 * Supplies the SQL and display rules of the locker hire board and answers what may be done with a
 * locker. boardSpec describes the tiles as data: which query gives the lockers, which gives their
 * open hires, and how a state is coloured and captioned. menuEntries and isFree query the stored
 * Status at each call instead of relying on what a tile shows. hireFrom and hireSelect build
 * statement text for hire rows and run nothing themselves.
 */
#include "LockerBoard.h"

#include "database/Bills.h"
#include "database/members/CardKinds.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace workstation::lockerboard {

namespace {

const QString kLineBreak = QStringLiteral("\n\r");

} // namespace

tiles::BoardSpec boardSpec()
{
    tiles::BoardSpec s;
    // COALESCE turns only a NULL Status into KX; an empty one stays empty and matches none of the
    // keys in states.
    s.resourceSql = QStringLiteral(
        "select a.ChuWuGuiTypeCode,a.ChuWuGuiCode,a.ChuWuGuiName,a.vouCode,COALESCE(a.Status,'KX') as Status From Bas_ChuWuGui a where 1=1");
    s.typeColumn = QStringLiteral("a.ChuWuGuiTypeCode");
    s.orderBy = QStringLiteral(" order by a.OrderID,a.ChuWuGuiCode");
    s.typeCodeField = QStringLiteral("ChuWuGuiTypeCode");
    s.typeSql = QStringLiteral("select ChuWuGuiTypeCode,ChuWuGuiTypeName From Bas_ChuWuGuiType");
    s.codeField = QStringLiteral("ChuWuGuiCode");
    s.statusField = QStringLiteral("Status");
    s.nameField = QStringLiteral("ChuWuGuiName");
    s.vouCodeField = QStringLiteral("vouCode");
    // Every open hire once, the first of a locker winning (a locker with two shows one).
    s.billSql = QStringLiteral("select a.vouCode,'' as MergevouCode,a.ChuWuGuiCode,a.BegDate,a.EndDate,b.MemberName "
                               "from SY_ChuWu a left join HY_Member b on b.CardCode=a.CardCode "
                               "where COALESCE(a.shUser,'')='' order by a.vouCode");
    // Hires are matched to tiles by locker code because a hire made on the board leaves the
    // locker's vouCode empty. The query's order by vouCode settles which of two hires comes first.
    s.billLinkField = QStringLiteral("ChuWuGuiCode");
    // The hirer and the period in three short lines: the corner texts are placed by the
    // caption's width and height, so a caption as wide or as tall as the tile would draw the
    // locker's code, its name and the hire over each other.
    s.billText = [](const QSqlRecord &hire) -> QString {
        return db::value::trimmed(hire.value(QStringLiteral("MemberName"))) + kLineBreak
               + db::value::dateText(hire.value(QStringLiteral("BegDate"))) + QStringLiteral("至") + kLineBreak
               + db::value::dateText(hire.value(QStringLiteral("EndDate")));
    };
    const QColor free(205, 235, 207), longTerm(196, 198, 238), shortTerm(244, 167, 151), stopped(227, 224, 170);
    // The last flag is true for the two hired states only. Their caption is empty here because the
    // text comes from the hire through billText.
    s.states = {
        {QStringLiteral("KX"), {QStringLiteral("KX"), free, kLineBreak + QStringLiteral("空闲"), false}},
        {QStringLiteral("CZ"), {QStringLiteral("CZ"), longTerm, QString(), true}},
        {QStringLiteral("LZ"), {QStringLiteral("LZ"), shortTerm, QString(), true}},
        {QStringLiteral("TY"), {QStringLiteral("TY"), stopped, kLineBreak + QStringLiteral("停用"), false}},
    };
    // Same colour as free but without a caption, so such a tile can be told from one that is KX.
    s.otherState = {QString(), free, QString(), false};
    s.noBillText = kLineBreak + QStringLiteral("租用");
    s.tiles = tiles::TileMetrics{120, 80, 130};
    return s;
}

MenuEntries menuEntries(const db::Database &db, const QString &lockerCode)
{
    MenuEntries m;
    QSqlQuery q = db.run(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"), {lockerCode});
    // An unknown locker returns the entries as initialised, all false.
    if (!q.next())
        return m;
    const QString status = db::value::trimmed(q.value(0));
    if (status == u"TY")
        return m;
    if (status == u"CZ" || status == u"LZ")
        m.renew = m.stop = true;
    else
        m.hire = true;
    return m;
}

// NULL counts as empty and so as free, while a code that does not exist finds no row and gives
// false.
bool isFree(const db::Database &db, const QString &lockerCode)
{
    return db.hasRows(QStringLiteral("SELECT 1 FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ? AND COALESCE(Status, '') IN ('KX', '')"),
                      {lockerCode});
}

// Left joins keep a hire whose card, type, locker or shift record is gone. Closed hires are
// included too, as shUser is not tested; the closing WHERE 1=1 lets a caller append conditions
// that start with " and ".
QString hireFrom()
{
    return QStringLiteral(" FROM SY_ChuWu a LEFT JOIN HY_Member m ON m.CardCode = a.CardCode "
                          "LEFT JOIN HY_CardType t ON t.CardTypeCode = a.CardTypeCode "
                          "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = a.ChuWuGuiCode "
                          "LEFT JOIN Bas_ChuWuGuiType y ON y.ChuWuGuiTypeCode = g.ChuWuGuiTypeCode "
                          "LEFT JOIN Sys_BanCi b ON b.BanCiCode = a.BanCiCode WHERE 1=1");
}

QString hireSelect()
{
    // The text ends with hireFrom's WHERE clause, so conditions have to be appended before any
    // order by. Aliases y and b give no column here but can be used in those conditions.
    return QStringLiteral("SELECT a.*, ") + db::members::memberKindName(QStringLiteral("a.MemberType"))
           + QStringLiteral(" AS MemberTypeName, m.MemberName, m.CardYuE, t.CardTypeName, g.ChuWuGuiName") + hireFrom();
}

} // namespace workstation::lockerboard
