#pragma once

#include "Procedures.h"

// The audit of the personnel documents: position changes (HR_perch), rewards and penalties
// (HR_perrepu), dismissals (HR_perdi) and leave (HR_perleave). Each finds the document by
// staff number and document date ("yyyy-MM-dd"); flag "1" audits it (shUser := the user,
// shdate := the server's time), "2" un-audits it (both cleared). Each runs as one
// transaction (the caller's when one is open), reads the document under lock, and always
// answers with one row whose first column is the message to show, refusals included:
// "已审核,不能重复审核!", "未审核,不能反审核!", "单据不存在!". A flag other than "1"/"2"
// raises ProcedureError.
namespace db::proc {

// Audit applies the after-values (secCode2, pnlTypeCode2, zwCode2) to the staff record, keeps
// what they replace in the before-values (filling those left empty; refused with
// "员工资料已变更,请重新选择员工后再审核!" when they no longer match the record) and names the
// fields it moved (shFields); un-audit puts the before-values of exactly those fields back,
// empty ones included, and is refused with "员工资料已变更,不能反审核!" when the record no longer
// holds the after-values.
ResultSet pro_perch(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag);
ResultSet pro_perrepu(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag);
// Audit and un-audit leave the record's leaving (HR_Personnel.didate, diCode) as the
// employee's latest audited dismissal gives it, none when none is left; un-auditing the last
// one of a blacklisted employee is refused with "黑名单员工不能反审核离职,请先消黑名单!".
ResultSet pro_perdi(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag);
ResultSet pro_perlv(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag);

} // namespace db::proc
