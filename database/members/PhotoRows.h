#pragma once

#include "database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The photo rows: a member card's pictures (HY_Photo) and the empty row of an employee's
// (HR_Photo) that a page makes for one that has none yet.
namespace db::members {

// A picture column of a card's photo row (Photo1, Photo2, TwoCode, ZhiWen1, ZhiWen2,
// SubPhoto1 .. SubPhoto4, named by the register, never typed) and its new content; a null
// value empties the column.
struct PictureChange {
    QString column;
    QVariant data;
};

// A column name that is not among the known ones is refused (db::ProcedureError) before
// anything is written: the names go into the statement's text.
void refuseUnknownColumn(const QString &column, const QStringList &known);

// Writes the pictures into the card's photo row, making the row when the card has none (then
// even without a change), in one transaction joining the caller's; a column that is not a
// picture column is refused.
void savePictures(const db::Database &db, const QString &cardCode, const QList<PictureChange> &changes);

// The empty photo row of a card that has none yet. A second row for one card is refused by
// the database (db::DbError).
void addMemberPhotoRow(const db::Database &db, const QString &cardCode);

// The empty photo row of an employee (a coach the terminal shows) that has none yet; a second
// row is refused by the database (db::DbError).
void addStaffPhotoRow(const db::Database &db, const QString &pnl);

} // namespace db::members
