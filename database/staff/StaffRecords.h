#pragma once

#include "database/Database.h"

#include <QList>
#include <QString>

// The staff records' rows beside the employee editor's own: an employee's hobbies (HR_AiHao)
// and photo row (HR_Photo), his blacklist mark (HR_Personnel.isBlacklist) and the name of the
// root department (HR_Sec), which is the club's.
namespace db::staff {

// An employee being deleted takes his hobbies and photo row along, inside the caller's
// transaction (the employee's delete).
void deleteHobbiesAndPhoto(const Database &db, const QString &pnl);

// A hobby ticked in the employee editor: its type and its code.
struct Hobby {
    QString typeCode;
    QString code;
};
// The employee's hobbies become the ticked ones: those under his number and under his old one
// (a changed number) are dropped first. Inside the caller's transaction (the employee's save).
void writeHobbies(const Database &db, const QString &pnl, const QString &oldPnl, const QList<Hobby> &ticked);

// Puts an employee who has left on the blacklist; false when no such employee has left (also
// when another desk changed him since).
bool blacklist(const Database &db, const QString &pnl);
// Takes the employee off the blacklist; false when there is no such employee.
bool unblacklist(const Database &db, const QString &pnl);

// The root department (no parent) takes the club's name when it has another.
void nameRootDepartment(const Database &db, const QString &clubName);

} // namespace db::staff
