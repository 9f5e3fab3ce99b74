#pragma once

#include "database/Database.h"
#include "database/Money.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The line builders of a bill: pricing from the item's list price, its special price and
// commission, the venue a line takes and the line's insert, and the items bound to an item.
// No widgets: the window gives the venue picker, the clock and where the notices are shown
// (workstation/billing/WindowLineContext.h); the card entries give their own.
namespace db::orderlines {

// The venue a line takes, as the venue picker returns it.
struct VenuePick {
    QString code, name;
    QDateTime begin, end;
    int minutes = 0;
    QString bookingCode; // the booking taken over ("" for a normal opening)
};

// Where the lines go and who builds them: the caller's bill, workstation, shift and user,
// and the desk's store and storage space (Sys_LocalConfig).
struct OrderLineContext {
    db::Database db;
    QString billCode;
    QString machine, shift, user;
    QString storeCode, storeSpaceCode;
    // Asks for the venue of a line that needs one; gives none when the user chose no venue
    // (none asked when unset).
    std::function<std::optional<VenuePick>(const QDateTime &begin, const QDateTime &end, int minutes)> pickVenue;
    // The moment a line is built at; every caller sets it (a window: the business clock).
    std::function<QDateTime()> now;
    // Tells the desk of a line refused or built without its venue, at the moment it happens
    // (a window shows a message box); nothing is told when unset.
    std::function<void(const QString &text)> tell;
    // The lines a card entry adds (check-in, quick checkout): no venue is asked for or taken,
    // no commission is paid, and a stock item without a stock row here adds no line, silently.
    bool entryLines = false;
};

// The AddOrderLine family: builds the lines of one bill, pricing each from the item's list
// price, its special price and commission, and taking a venue when the item needs one.
// Each builder writes in a db::Transaction that joins the caller's, so a caller that wraps
// several lines gets all of them or none, venues and bookings included. A bill no longer open
// raises db::bills::NotOpen, a database error propagates (the caller reports either); the
// item-not-found cases return false. The lines are
// written to the database: a window showing the bill's lines refreshes its list afterwards.
//
// Every builder notes its item as the pending one; the caller runs AddBoundItems() after
// every builder that returned true, or calls AddLine(), which chooses the builder by the
// item's flags and adds the companions.
class TOrderLineBuilder {
public:
    explicit TOrderLineBuilder(OrderLineContext context);

    // A stock-kept item, only when Sp_stock has a row for it at the desk's store and space;
    // otherwise "本机仓库[...]不存在此项目[...],请查证" is told and false.
    bool AddStockLine(const QString &itemCode, db::Money number);
    // Any other item; false, silently, when it is not in force.
    bool AddPlainLine(const QString &itemCode, db::Money number);
    // A timed item: quantity 1, prices 0, priced at checkout; false, silently, when not found.
    bool AddTimedLine(const QString &itemCode);
    // Chooses the builder by the item's flags (timed, else stock-kept, else plain), then adds
    // the companions when a line was added.
    bool AddLine(const QString &itemCode, db::Money number);
    // One line of quantity 1 per companion of the pending item (timed companions skipped,
    // companions' own companions not added); the pending state is cleared afterwards.
    void AddBoundItems();

    // The companion state every builder sets.
    QString PendingItemCode;
    QString PendingBinding = QStringLiteral("n");
    // The number of the last line written ("" before the first).
    QString LastLineCode;

private:
    bool addLine(const QString &itemCode, db::Money number, bool stock, bool timed);
    void tell(const QString &text) const;
    OrderLineContext m_ctx;
};

} // namespace db::orderlines
