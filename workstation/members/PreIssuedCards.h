#pragma once

#include <QStringList>

namespace common {
class DataSet;
}

// Pre-issued cards (HY_PreFaCard): the rows the list and the picker show. Their writers are
// the engine's (database/members/PreIssue.h).
namespace workstation::members {

// The pre-issued cards p with their display columns, in CardCode order: ChipCode, CardCode,
// MemberTypeName, CardTypeCode, CardTypeName, CardStatusName, CreateUserName,
// CreateDateTime, shUserName, shDate, then the codes MemberType, CardStatus, CreateUser,
// shUser. `where` holds terms over p's columns joined with "and" (values bound by the caller).
QString preIssuedCardsSql(const QStringList &where);
// Labels the columns, hides the codes, masks the chip code and, unless `withIssue`, hides
// the issuing user and time.
void labelPreIssuedCards(common::DataSet &ds, bool withIssue);

} // namespace workstation::members
