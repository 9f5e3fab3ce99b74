/*
 * Computes the tiles of the sparring-partner board and frees partners whose bill has left it.
 * partnerTiles() reads the open order lines into a hash keyed by partner number, then reads the
 * partners and matches the two in memory. resetPartners() is a separate write that partnerTiles()
 * does not call, so tiles show freed partners only when the reset ran before.
 */
#include "Sparring.h"

#include "Bills.h"

#include <QHash>

namespace db::sparring {

// A "ZY" partner whose vouCode is NULL matches no bill and is freed as well.
int resetPartners(const Database &db)
{
    // Freed, a partner names no bill: a later reverse finds him free.
    return db.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'KX', vouCode = '' WHERE plStatus = 'ZY' AND NOT EXISTS "
                                     "(SELECT 1 FROM SY_OpenOrder o WHERE o.vouCode = HR_Personnel.vouCode AND %1)")
                          .arg(bills::boardBill(QStringLiteral("o"))));
}

QList<PartnerTile> partnerTiles(const Database &db)
{
    struct Line {
        QString vouCode, venue;
    };
    QHash<QString, Line> lines;
    QSqlQuery l = db.run(QStringLiteral("SELECT PeiLPnl, vouCode, ChangDiCode FROM SY_OrderDetail "
                                        "WHERE COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n' "
                                        "AND COALESCE(PeiLPnl, '') <> '' ORDER BY CreateDateTime, kvouCode"));
    while (l.next()) {
        const QString pnl = value::trimmed(l.value(0));
        // The first line read wins, and the query sorts by creation time: with open lines from
        // 10:00 and 11:00, the tile shows the venue and bill of the 10:00 line.
        if (!lines.contains(pnl))
            lines.insert(pnl, {value::trimmed(l.value(1)), value::trimmed(l.value(2))});
    }

    QList<PartnerTile> tiles;
    QSqlQuery q = db.run(QStringLiteral("SELECT p.pnl, p.pname, p.plTypeCode, t.plTypeName, COALESCE(p.plStatus, 'KX'), p.vouCode "
                                        "FROM HR_Personnel p LEFT JOIN HR_PeiLianType t ON t.plTypeCode = p.plTypeCode "
                                        "WHERE p.isPeiL = 'y' AND COALESCE(p.plTypeCode, '') <> '' ORDER BY p.plTypeCode, p.pnl"));
    while (q.next()) {
        PartnerTile t;
        t.pnl = value::trimmed(q.value(0));
        t.pname = value::trimmed(q.value(1));
        t.plTypeCode = value::trimmed(q.value(2));
        t.plTypeName = value::trimmed(q.value(3));
        // COALESCE replaces only NULL. An empty status stays empty, matches no branch below and
        // leaves a tile in the Free colour without hint or centre text.
        t.status = value::trimmed(q.value(4));
        t.vouCode = value::trimmed(q.value(5));
        t.tileVouCode = t.vouCode;
        if (t.status == u"KX") {
            t.hint = t.status;
            t.centre = QStringLiteral("\n\r空闲");
        } else if (t.status == u"ZY") {
            t.hint = t.status;
            t.colour = PartnerTile::Colour::Busy;
            const auto line = lines.constFind(t.pnl);
            if (line != lines.constEnd()) {
                // The bill comes from the order line here and can differ from the one stored with
                // the partner, which stays in t.vouCode.
                t.tileVouCode = line->vouCode;
                t.centre = QStringLiteral("\n\r") + line->venue;
            } else {
                t.tileVouCode.clear();
                t.centre = QStringLiteral("\n\r陪练中");
            }
        } else if (t.status == u"TY") {
            t.hint = t.status;
            t.colour = PartnerTile::Colour::Stopped;
            t.centre = QStringLiteral("\n\r停用");
        }
        tiles << t;
    }
    return tiles;
}

} // namespace db::sparring
