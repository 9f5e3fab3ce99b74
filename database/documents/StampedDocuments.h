#pragma once

#include "database/Database.h"

#include <QString>
#include <optional>

// The documents audited by stamping (supplier prices, purchase orders, stock documents): the
// audit and un-audit of a header and the delete of its lines. A document is audited while its
// header's shUser is not empty; the audit writes the auditor and the server's time, the
// un-audit the empty text and NULL. Each runs as one conditional update in its own
// transaction, so that of two desks only one succeeds.
namespace db::stamping {

// The tables of one kind of document. The texts are the window's own SQL, never typed values.
struct DocumentTables {
    QString header;                          // "Sp_SupPrice"
    QString lines;                           // "Sp_SupPriceDetail"
    QString number = QStringLiteral("vouCode");  // the number field both tables share
    QString lineKey = QStringLiteral("ItemCode");  // with the number, the key of a line
    QString auditAlso{};    // further assignments of the audit ("payMoney = ..."), or empty
    QString unauditAlso{};  // further assignments of the un-audit, or empty
    // A statement of one bound value (the number) that finds what keeps the document audited,
    // run after the header row is locked in the un-audit's transaction, and the text shown
    // then; empty: nothing does.
    QString unauditBlocker{};
    QString unauditBlockedText{};
};

enum class Outcome {
    Done,            // stamped, or the stamp taken off
    NoLines,         // the document has no lines: not audited
    AlreadyAudited,  // another desk audited it first
    NotAudited,      // another desk un-audited it first
    Gone,            // the document no longer exists
    Blocked,         // the un-audit blocker found a row
};

// Audits a document that has lines and is not audited yet.
Outcome audit(const db::Database &db, const DocumentTables &tables, const QString &number, const QString &userId);
// Takes the stamp off an audited document.
Outcome unaudit(const db::Database &db, const DocumentTables &tables, const QString &number);
// Inside the caller's transaction: locks the header row and tells whether it is audited;
// nothing when the document does not exist.
std::optional<bool> lockAudited(const db::Database &db, const DocumentTables &tables, const QString &number);
// A header being deleted takes its lines along, inside the caller's transaction (the
// header's delete).
void deleteLines(const db::Database &db, const DocumentTables &tables, const QString &number);

} // namespace db::stamping
