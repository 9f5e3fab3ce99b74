#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

// Which tables keep a code of another list (a shift, a payment method, an item type, a
// store ...), so that a code still kept somewhere is neither deleted nor changed. The schema
// step that creates a using table declares it in its own file, as tables are declared for
// module clearing (ModuleTables.h):
//
//     static const db::codeusage::Declaration shiftUse{"Shift", {{"HY_Cardio", "BanCiCode", "会员卡流水"}}};
//
// and every check of that kind of code follows without being edited. The kinds in use:
// "Shift" (BanCiCode), "CheckoutType" (CheckoutTypeCode), and the resources by their table
// stem "ShouPai", "ChuWuGui", "ChangDi" (a bill that names a wristband, locker or venue,
// with the condition that keeps to open bills).
namespace db::codeusage {

// A table that refers to a code: where, and the title its refusal names.
struct Usage {
    QString table;
    QString field;
    QString title;
    // Only the rows that still hold the code count (open bills, say): a fixed SQL condition
    // on the using table, never built from input. Empty: every row.
    QString condition = {};
};

void declare(const QString &kind, const QList<Usage> &usages);
// The tables declared for a kind of code, in declaration order.
QList<Usage> usagesOf(const QString &kind);

// Declares usages when the program loads (a static object in the schema step's file).
struct Declaration {
    Declaration(const char *kind, std::initializer_list<Usage> usages);
};

} // namespace db::codeusage
