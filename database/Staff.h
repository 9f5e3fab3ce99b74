#pragma once

#include "Database.h"

#include <QDate>
#include <QList>
#include <utility>
#include <optional>

// The staff record as the other subsystems read it: an employee by staff number, and the
// lists the desks pick from (salespersons, free sparring partners, coaches, consultants,
// buyers), each without blacklisted staff and staff who have left. And the one writer of a
// sparring partner's state: the ordering dialog takes a partner for a bill, the checkout and
// the partner board give partners back. Every write is a conditional update checked by the
// rows it changed, so two desks can never take the same partner.
namespace db::staff {

struct Employee {
    QString pnl;
    QString pname;
    QString secCode;
    QString secName;
    bool isSale = false;
    bool isTrainer = false;
    bool isPeiL = false;
    bool isConsultant = false;
    bool isBuyer = false;
    bool isBlacklist = false;
    QString plTypeCode;
    QString plStatus;            // "KX" free (also when missing), "ZY" held by the bill vouCode
    QString vouCode;
    std::optional<QDate> didate; // set: the employee has left

    bool hasLeft() const { return didate.has_value(); }
    // Neither blacklisted nor gone: the desks may pick the employee.
    bool isAvailable() const { return !isBlacklist && !hasLeft(); }
};

// The code lists of the record's personal details: code and text, in the order offered.
using CodeList = QList<std::pair<QString, QString>>;
const CodeList &maritalStatuses();   // MaritalStatus "1" 未婚 ... "5" 保密
const CodeList &politicsStatuses();  // PoliticsStatus "01" 中共党员 ... "15" 其他
const CodeList &educations();        // Education_ID "1" 小学及以下 ... "7" 博士及以上
const CodeList &zodiacSigns();       // SX "01" 鼠 ... "12" 猪
const CodeList &starSigns();         // XZ "01" 白羊座 ... "12" 双鱼座
const CodeList &bloodGroups();       // XX "01" A型 ... "05" 其他
const CodeList &sexes();             // Sex "1" 男, "2" 女

// The employee with this staff number, whatever the state of the record.
std::optional<Employee> byNumber(const Database &db, const QString &pnl);

// The available staff of one role, by staff number.
QList<Employee> salespersons(const Database &db);
QList<Employee> coaches(const Database &db);
QList<Employee> consultants(const Database &db);
QList<Employee> buyers(const Database &db);
// Available sparring partners that no bill holds.
QList<Employee> freeSparringPartners(const Database &db);

// Takes a free, available sparring partner for a bill; false when the employee is none, or
// another desk took him first. Runs in the caller's transaction when one is open.
bool occupyPartner(const Database &db, const QString &pnl, const QString &vouCode);
// Gives back a partner the bill holds; false when the bill does not hold him (any more).
bool freePartner(const Database &db, const QString &pnl, const QString &vouCode);
// Gives back every partner the bill holds; the number given back.
int freePartnersOfBill(const Database &db, const QString &vouCode);

// The root department is the club itself: its code and name are the club's (sys_Parameter
// cm_id, cm_name), which the settings allow wider than the department columns. The message
// that refuses a code or name the department columns cannot hold, with their widths; empty
// when both fit.
QString clubMisfitsDepartments(const Database &db, const QString &code, const QString &name);

} // namespace db::staff
