/*
 * Decides the three kinds of right and codes the login-hours text. Window rights are read by
 * position from a text, function rights end in the one rule of functionRightGranted, and module
 * rights are looked up in SYS_PRIVILEGES. Nothing read from the database is kept, so a changed
 * role counts at the next query. A user id without a row gets no right.
 */
#include "Rights.h"

#include <algorithm>

namespace common::rights {

bool granted(const QString &rightsText, int position)
{
    // The bounds are tested before the index is used; position 1 is character 0.
    return position >= 1 && position <= rightsText.size() && rightsText[position - 1] == u'1';
}

const QStringList &functionRightColumns()
{
    static const QStringList columns{
        QStringLiteral("isItemXiaDan"), QStringLiteral("isItemCancel"), QStringLiteral("isItemGive"),
        QStringLiteral("isBillCancel"), QStringLiteral("isTheCheckOut"), QStringLiteral("isShouYaJin"),
        QStringLiteral("isGuaZhang"), QStringLiteral("isQianDan"), QStringLiteral("isPaoDan"),
        QStringLiteral("isDiscount"), QStringLiteral("isEditPrice"), QStringLiteral("isCheckOut"),
        QStringLiteral("isChangeNumber"),
    };
    return columns;
}

bool functionRightGranted(const QString &superUserFlag, const QString &roleColumnValue)
{
    return superUserFlag.trimmed() == u"y" || roleColumnValue.trimmed() == u"y";
}

bool userHasFunctionRight(const db::Database &db, const QString &userId, const QString &column)
{
    // Case is ignored in the match, but the SQL gets the list's own spelling.
    const auto known = std::find_if(functionRightColumns().begin(), functionRightColumns().end(),
                                    [&](const QString &c) { return c.compare(column, Qt::CaseInsensitive) == 0; });
    if (known == functionRightColumns().end())
        throw db::DbError(QStringLiteral("not a function right: %1").arg(column));
    // The column name comes from the fixed list above, never from input.
    QSqlQuery q = db.run(QStringLiteral("SELECT u.SU_ST, r.%1 FROM Sys_user u LEFT JOIN Sys_Roles r ON r.SR_ID = u.SR_ID "
                                        "WHERE u.SU_ID = ?").arg(*known),
                         {userId.trimmed()});
    // The LEFT JOIN keeps a user whose role row is missing, so a super user still passes on SU_ST
    // alone.
    return q.next() && functionRightGranted(db::value::text(q.value(0)), db::value::text(q.value(1)));
}

bool canOpenModule(const db::Database &db, const QString &userId, const QString &moduleId)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT SU_ST, SR_ID FROM Sys_user WHERE SU_ID = ?"), {userId.trimmed()});
    if (!q.next())
        return false;
    if (db::value::trimmed(q.value(0)) == u"y")
        return true;
    return db.hasRows(QStringLiteral("SELECT 1 FROM SYS_PRIVILEGES WHERE SR_ID = ? AND MK_ID = ? AND Pri_Open = '1'"),
                      {db::value::trimmed(q.value(1)), moduleId});
}

namespace loginhours {

QBitArray decode(const QString &text)
{
    QBitArray allowed(Slots);
    for (int s = 0; s < Slots; ++s) {
        const int c = s / 6;
        // Slot 25 (Tuesday 1:00) is character 4, bit 1: "B" (66 = 64 + 2) there allows it, "A"
        // (65) does not.
        if (c < text.size() && (text[c].unicode() >> (s % 6)) & 1)
            allowed.setBit(s);
    }
    return allowed;
}

QString encode(const QBitArray &allowed)
{
    QString text;
    for (int c = 0; c < Characters; ++c) {
        int bits = 0;
        for (int b = 0; b < 6; ++b) {
            const int s = c * 6 + b;
            // Slots past the end of a shorter array count as forbidden.
            if (s < allowed.size() && allowed.testBit(s))
                bits |= 1 << b;
        }
        // 64 + 63 would be 127, the unprintable DEL; 63 has the same six low bits, so decode reads
        // it alike.
        text += QChar(bits == 63 ? 63 : 64 + bits);
    }
    return text;
}

QString allAllowed()
{
    return encode(QBitArray(Slots, true));
}

} // namespace loginhours

} // namespace common::rights
