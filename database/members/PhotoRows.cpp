/*
 * Writes the photo rows: savePictures gathers the changes into a column list and a value list,
 * then inserts or updates the card's row, while the two add functions insert a row holding just
 * its key. Column names become statement text and values are bound, so refuseUnknownColumn must
 * see a name before it is used.
 */
#include "PhotoRows.h"

#include "database/Errors.h"
#include "database/Transaction.h"

#include <QStringList>

namespace db::members {

namespace {

// The picture columns of HY_Photo: the only names a save puts into its statement.
const QStringList pictureColumns{QStringLiteral("Photo1"),    QStringLiteral("Photo2"),    QStringLiteral("TwoCode"),
                                 QStringLiteral("ZhiWen1"),   QStringLiteral("ZhiWen2"),   QStringLiteral("SubPhoto1"),
                                 QStringLiteral("SubPhoto2"), QStringLiteral("SubPhoto3"), QStringLiteral("SubPhoto4")};

} // namespace

// The match is exact, case included: photo1 is refused where Photo1 passes.
void refuseUnknownColumn(const QString &column, const QStringList &known)
{
    if (!known.contains(column))
        throw db::ProcedureError(QStringLiteral("not a picture or template column: %1").arg(column));
}

void savePictures(const db::Database &db, const QString &cardCode, const QList<PictureChange> &changes)
{
    // Both lists must grow together, since placeholders and values match by position.
    QStringList columns;
    db::Params values;
    for (const PictureChange &c : changes) {
        refuseUnknownColumn(c.column, pictureColumns);
        columns << c.column;
        values << c.data;
    }
    const QString card = cardCode.trimmed();
    db::Transaction tx(db);
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM HY_Photo WHERE CardCode = ?"), {card})) {
        // One mark more than there are columns, for CardCode: changes to Photo1 and TwoCode give
        // (CardCode, Photo1, TwoCode) and three marks.
        QStringList marks(columns.size() + 1, QStringLiteral("?"));
        db.execute(QStringLiteral("INSERT INTO HY_Photo (CardCode%1) VALUES (%2)")
                       .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(u", "), marks.join(u", ")),
                   db::Params{card} + values);
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        // The card is bound last here, after the SET values, but first in the INSERT.
        db.execute(QStringLiteral("UPDATE HY_Photo SET %1 WHERE CardCode = ?").arg(sets.join(u", ")), values + db::Params{card});
    }
    tx.commit();
}

void addMemberPhotoRow(const db::Database &db, const QString &cardCode)
{
    db::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES (?)"), {cardCode});
    tx.commit();
}

void addStaffPhotoRow(const db::Database &db, const QString &pnl)
{
    db::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO HR_Photo (pnl) VALUES (?)"), {pnl});
    tx.commit();
}

} // namespace db::members
