#pragma once

#include "database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// Loading report template files into Sys_Report. A file is named by the menu number it
// belongs to, a hyphen and the report's name, with the extension ".fr3"; it holds a template
// document the report engine reads.
namespace maintenance::rptimport {

// The widths of a template's menu number and name (the file list's and Sys_Report's).
constexpr int codeWidth = 6;
constexpr int nameWidth = 30;

struct TemplateFile {
    QString code; // MN_ID
    QString name; // RptName
    QString path;
};

// A file as the list shows it: the code is the part of its name before the first "-", the
// name the part after it without the last four characters (".fr3"); both empty when the
// name holds no "-".
TemplateFile templateFile(const QString &path);

// Imports the files in order, each in its own transaction, and returns one memo line per
// file. A file whose menu number and name stand in Sys_Report already (or were saved
// earlier in this import) is left alone; one without a usable number or name, unreadable, or
// holding no template document stores nothing. A menu's first template gets the code "10",
// a later one the current milliseconds ("000" to "999", the next free one when taken); the
// new row is its menu's default only when the menu has none.
QStringList importTemplates(const db::Database &db, const QList<TemplateFile> &files);

} // namespace maintenance::rptimport
