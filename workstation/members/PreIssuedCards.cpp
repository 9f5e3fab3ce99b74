/*
 * Supplies the query for pre-issued cards and the matching column captions. The two functions
 * depend on each other: the field names labelled or hidden below are the names and aliases of the
 * select list, so a change to one must be made in both. The data set is opened with the query
 * first and labelled afterwards.
 */
#include "PreIssuedCards.h"

#include "common/DataSet.h"
#include "database/members/CardKinds.h"

namespace workstation::members {

QString preIssuedCardsSql(const QStringList &where)
{
    // Left joins keep a card whose type or user is not found, with an empty name. Sys_user is
    // joined twice, for the user who created the entry and for the one who issued the card.
    // CardStatus '1' reads 预发, '2' reads 使用, and other values give an empty text.
    return QStringLiteral("SELECT p.ChipCode, p.CardCode, ") + db::members::memberKindName(QStringLiteral("p.MemberType"))
        + QStringLiteral(
               " AS MemberTypeName, "
               "p.CardTypeCode, b.CardTypeName, "
               "CASE p.CardStatus WHEN '1' THEN '预发' WHEN '2' THEN '使用' ELSE '' END AS CardStatusName, "
               "cu.SU_NM AS CreateUserName, p.CreateDateTime, su.SU_NM AS shUserName, p.shDate, "
               "p.MemberType, p.CardStatus, p.CreateUser, p.shUser "
               "FROM HY_PreFaCard p "
               "LEFT JOIN HY_CardType b ON b.CardTypeCode = p.CardTypeCode "
               "LEFT JOIN Sys_user cu ON cu.SU_ID = p.CreateUser "
               "LEFT JOIN Sys_user su ON su.SU_ID = p.shUser")
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
        + QStringLiteral(" ORDER BY p.CardCode, p.ChipCode");
}

void labelPreIssuedCards(common::DataSet &ds, bool withIssue)
{
    ds.setLabels({{"ChipCode", "卡芯编号"},
                  {"CardCode", "会员卡号"},
                  {"MemberTypeName", "会员类型"},
                  {"CardTypeCode", "卡类型编号"},
                  {"CardTypeName", "卡类型名称"},
                  {"CardStatusName", "卡状态"},
                  {"CreateUserName", "预发卡用户"},
                  {"CreateDateTime", "预发卡时间"},
                  {"shUserName", "发卡用户"},
                  {"shDate", "发卡时间"}});
    ds.field(QStringLiteral("ChipCode")).setMasked(true);
    // Hidden, not dropped from the query: code can still read these values from the row.
    for (const char *code : {"MemberType", "CardStatus", "CreateUser", "shUser"})
        ds.field(QString::fromLatin1(code)).setVisible(false);
    if (!withIssue)
        for (const char *issue : {"shUserName", "shDate"})
            ds.field(QString::fromLatin1(issue)).setVisible(false);
}

} // namespace workstation::members
