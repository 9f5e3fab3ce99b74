#pragma once

#include "database/Database.h"

namespace db {

// One movement of a member card, for its journal (HY_Cardio). Changes are signed: a charge
// passes negative changes, a return positive ones.
struct CardLedgerEntry {
    QString sourceNumber;   // lvouCode: the document that moved the card
    QString cardCode;
    QString memberType;     // "1".."4"; "0" writes nothing
    QString cardTypeCode;
    QString kind;           // bill_no: "XF" consumption, "JF" points, ...
    db::Money money;        // balance change
    db::Money time;         // counts or minutes change
    db::Money points;       // points change
    QString shiftCode;      // "n" (no shift known) is written as ""
    QString memo;
};

// Appends the journal row of one card movement inside the caller's transaction: the
// before-values are the card's stored values, read under a row lock so that two desks
// charging one card chain their rows; after = before + change. Stamps the card's last use.
// The card's own balances are the caller's to move, after this call, with db::cards::apply
// (CardAccount.h), which writes them in the same way.
// Returns false (writing nothing) for card kind "0"; raises db::ProcedureError for a card
// that does not exist, so the caller rolls back.
bool writeCardLedger(const db::Database &db, const CardLedgerEntry &entry, const QString &userId);

// The document-number code of a journal kind: transfers and refunds number with top-ups.
QString journalNumberCode(const QString &kind);

} // namespace db
