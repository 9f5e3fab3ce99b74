#pragma once

#include "database/Database.h"

#include <QString>

// Pre-issued cards (HY_PreFaCard): the checks of a card's codes and card type, the row that
// records it, its taking up by a member register and its deletion while still in stock. Card
// numbers and chip codes of member cards and of pre-issued cards still in stock are one code
// space, so a card read later names exactly one card.
namespace db::members {

// "此卡已发过卡,卡持有者[" + holder + "],请查证!" when a member card has the chip code as its
// chip code or number, "此卡已预发,请查证!" when a pre-issued card in stock has it; else "".
QString preIssueChipRefusal(const db::Database &db, const QString &chipCode);
// "会员卡号已存在,请重新输入!" when the face number (not empty) is a code of a member card or
// of a pre-issued card in stock; else "".
QString preIssueFaceRefusal(const db::Database &db, const QString &faceNumber);
// An empty card type is allowed; a typed one must exist (a stopped type counts).
bool preIssueCardTypeKnown(const db::Database &db, const QString &cardTypeCode);
// Inserts the pre-issued card ("1", by the user, now). A db::DbError when the database
// refuses it (a second row for one chip code included).
void recordPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &faceNumber,
                         const QString &memberType, const QString &cardTypeCode, const QString &userId);

// Marks the pre-issued card of a chip code used ("2", by the user, now), in one transaction
// joining the caller's, only while it is still pre-issued ("1"): false when no row changed,
// because another desk took it up first (or it is no pre-issued card). Several desks taking
// up one card at once: exactly one gets true.
bool takeUpPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId);

// Deletes the pre-issued card of a chip code while it is still in stock ("1") and logs the
// deletion under `operation` (action "5") in the same transaction: false when no row was
// deleted, because a register at another desk took it up since (nothing is logged then).
bool deletePreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId,
                         const QString &operation);

} // namespace db::members
