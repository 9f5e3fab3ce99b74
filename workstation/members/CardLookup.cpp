/*
 * Resolves a code to a single member card in a fixed sequence of checks: blank input, more than
 * one match, no match or wrong kind, then the policy's verdict on status and end date. The first
 * check that fails decides the outcome and the message. The data set passed in is both the working
 * cursor and part of the result, so it stays open only when the card is accepted.
 */
#include "CardLookup.h"

namespace workstation::members {

namespace {

// The bare column name of a select-list item ("a.CardCode" → "cardcode", "x AS Y" → "y").
QString columnName(const QString &item)
{
    // The alias is cut first and the table prefix second, so "b.CardTypeName AS Kind" gives "kind"
    // and "b.CardTypeName" gives "cardtypename". Lower case makes the duplicate test in
    // lookupMemberCard ignore case.
    QString name = item.trimmed();
    const int as = name.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
    if (as >= 0)
        name = name.mid(as + 4);
    const int dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name.trimmed().toLower();
}

} // namespace

QString ambiguousCardMessage(const QString &code)
{
    return QStringLiteral("卡号[") + code + QStringLiteral("]对应多张会员卡,请查证!");
}

CardLookupResult lookupMemberCard(common::DataSet &card, const db::Database &db,
                                  const db::members::CardLookupPolicy &policy, const QStringList &columns,
                                  const QString &code, const QDate &today)
{
    // Closed before anything else, so that even the return for a blank code leaves no earlier card
    // showing.
    card.close();
    CardLookupResult result;
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return result;

    // The columns the rules read come first; the dialog's own follow unless already there.
    QStringList select{QStringLiteral("a.CardCode"), QStringLiteral("a.ChipCode"), QStringLiteral("a.MemberType"),
                       QStringLiteral("a.CardStatus"), QStringLiteral("a.CardEndDate")};
    QStringList names;
    for (const QString &item : select)
        names << columnName(item);
    // With {"a.cardcode", "b.CardTypeName"} only the second is added, since "cardcode" is already
    // among the names. Recording each added name also drops repeats within the dialog's own list.
    for (const QString &item : columns) {
        if (!names.contains(columnName(item))) {
            select << item;
            names << columnName(item);
        }
    }
    // Every kind is read, so that a code naming a card of another kind as well is still seen
    // as naming two cards.
    card.setQuery(db,
                  QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
                      + QStringLiteral(" FROM HY_Member a LEFT JOIN HY_CardType b ON b.CardTypeCode = a.CardTypeCode")
                      + (policy.chipCodeOnly ? QStringLiteral(" WHERE a.ChipCode = ?")
                                                              : QStringLiteral(" WHERE a.CardCode = ? OR a.ChipCode = ?")),
                  policy.chipCodeOnly ? db::Params{typed} : db::Params{typed, typed});
    card.open();

    const auto refuse = [&](const QString &message) {
        card.close();
        result.outcome = CardLookupResult::Outcome::Refused;
        result.message = message;
        return result;
    };
    // Must come before the test of the kind, which looks at the current row alone.
    if (card.rowCount() > 1)
        return refuse(ambiguousCardMessage(typed));
    const common::Record row = card.current();
    // An empty list of kinds admits every kind. A card of the wrong kind gets the same message as
    // a missing one.
    if (card.isEmpty() || (!policy.kinds.isEmpty() && !policy.kinds.contains(row.text(QStringLiteral("MemberType")).trimmed())))
        return refuse(policy.notFound);

    // A null end date is handed to the policy as no date at all, not as some invalid date.
    const std::optional<QDate> end = row.isNull(QStringLiteral("CardEndDate"))
        ? std::nullopt
        : std::optional<QDate>(row.date(QStringLiteral("CardEndDate")));
    const QString why = db::members::policyRefusal(policy, row.text(QStringLiteral("CardStatus")), end, typed, today);
    if (!why.isEmpty())
        return refuse(why);
    result.outcome = CardLookupResult::Outcome::Accepted;
    // Taken from the row, not from the input, because the code may have been the chip's.
    result.cardCode = row.text(QStringLiteral("CardCode")).trimmed();
    return result;
}

} // namespace workstation::members
