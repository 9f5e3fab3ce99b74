#pragma once

#include "PhotoRows.h"

#include "database/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// What a member register writes beside the card row it edits: on a save the card password and
// the finger templates (HY_Member), the card's pictures (HY_Photo) and the holder's hobbies
// (HY_AiHao); on a delete everything recorded about the card.
namespace db::members {

// As the register gathered it.
struct CardDetails {
    QString cardCode;
    QString passwordHash;                        // the new password, hashed; empty: it stays
    QHash<QString, QString> fingerTemplates;     // "ZhiWen1"/"ZhiWen2" -> the enrolled template
    QList<PictureChange> pictures;               // chosen or removed since the card was loaded
    QList<std::pair<QString, QString>> hobbies;  // the ticked hobbies: type code, hobby code
};

// Writes the password, the templates, the photo row (savePictures) and the hobbies in place
// of the stored ones, in that order, in one transaction joining the register's save.
void saveCardDetails(const db::Database &db, const CardDetails &details);

// Deletes a member card with everything recorded about it (pro_DelMember) and logs it under
// `operation` (action "5"), in one transaction joining the register's delete of the card row.
// A card that still holds money, counts or points, as read under its lock, or anything else
// (cardops::holdingsRefusal), is refused: the refusal to show, and nothing written; "" when
// deleted.
QString deleteMember(const db::Database &db, const QString &cardCode, const QString &userId, const QString &operation);

} // namespace db::members
