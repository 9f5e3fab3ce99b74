#pragma once

#include "database/Database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <tuple>

// The stock ledger: the one writer of the stock levels (Sp_stock), of their movement journal
// (Sp_stockMove) and of the month-end rows (Sp_MonthStock). Every change of a stock level
// goes through post(): the rows are locked in one fixed order (item, store, space as the
// database sorts them: a row lock on PostgreSQL, the write transaction on SQLite), created
// when missing, the new quantity, value and unit cost are computed with Money from the row as
// read under the lock and written whole, and one journal row records what was applied. Each
// of these steps is one statement for all the rows of the posting. Everything runs inside
// the caller's transaction (or its own when none is open).
namespace db::stock {

// A code as a stock row keeps it: trimmed, and "" (never NULL) when there is none.
inline QString codeText(const QString &code) { return code.isNull() ? QStringLiteral("") : code.trimmed(); }

// A stock row: an item in a store and storage space ("" when none).
struct StockKey {
    QString item;
    QString store;
    QString space;
    friend bool operator==(const StockKey &a, const StockKey &b)
    {
        return a.item == b.item && a.store == b.store && a.space == b.space;
    }
    // The order of a posting's keys (the rows themselves are locked in the order the database sorts them).
    friend bool operator<(const StockKey &a, const StockKey &b)
    {
        return std::tie(a.item, a.store, a.space) < std::tie(b.item, b.store, b.space);
    }
};

// A stock row's figures (kcNumber, kcMoney, kcPrice).
struct StockLevel {
    Money quantity;
    Money value;
    Money price;
};

enum class Direction { In, Out }; // journal "I" / "O"

// One change of one stock row.
struct Movement {
    enum class Valuation {
        Given,     // value is the change of the stock value (a receipt's amount, a counted difference)
        AtCost,    // the quantity at the row's unit cost, or at costPrice when the row holds none
        SameAsRow, // the value the movement valueOf took out moves in here (a transfer's receiving end)
        AsIssued,  // goods coming back: at the value per unit with which the row's latest issue
                   // left (its whole value when they are its whole quantity), so that an issue
                   // and its return leave the row as it was; AtCost when the row has no issue
                   // that took a value
    };
    StockKey key;
    Direction direction = Direction::In;
    Money quantity;      // signed change of the quantity
    Valuation valuation = Valuation::Given;
    Money value;         // Given: the signed change of the value
    Money costPrice;     // AtCost: the item's CbPrice
    int valueOf = -1;    // SameAsRow: the index of an earlier movement of the same posting
    qint64 reverses = 0; // the journal row this one takes back (0: none)
};

// Where a posting comes from, as the journal records it.
struct Source {
    QString kind;   // a document's bill_no, or "TK" for a stock-take
    QString code;   // the document number, or the stock-take date "yyyy-MM-dd"
    QString userId; // SU_ID
};

class Ledger {
public:
    explicit Ledger(const Database &db) : m_db(db) {}

    // Locks the existing rows among keys in the ledger's order and returns their figures;
    // keys without a row are left out (nothing is created).
    QMap<StockKey, StockLevel> lock(QList<StockKey> keys) const;

    // Applies the movements in their order and journals each; returns the value applied by
    // each (the signed change of kcMoney). The rows are locked first, in the ledger's order.
    QList<Money> post(const Source &source, const QList<Movement> &movements) const;

    // Takes back every journal row of the source that is not taken back yet, by appending
    // reversing rows; returns how many rows it reversed.
    int reverse(const Source &source) const;

    // Replaces the month-end rows of the month (yymm "yyyy-MM", the days from first up to
    // before next) with figures computed from the journal; returns how many rows it wrote. A
    // movement counts on the date of its document (a stock document's vouDate, a stock-take's
    // day), whenever it was posted: a document dated last month and audited now is last month's.
    int closeMonth(const QString &yymm, const QDate &first, const QDate &next) const;

private:
    Database m_db;
};

} // namespace db::stock
