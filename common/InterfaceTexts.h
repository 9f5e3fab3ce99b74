#pragma once

#include <QString>

class QCoreApplication;

// The interface translation file DevLocal.ini beside a program: it retranslates the built-in
// texts of our own windows and components (the previews' toolbars, the designer, the ribbon,
// the date picker's tick ...). Its section [2052] (the locale) holds one line per text:
//
//     [2052]
//     ReportPreview.actPrint=打印报表     ; the action actPrint of the window ReportPreview
//     chbxDate=启用日期                  ; every control of that name, in any window
//
// A key names a control by its objectName, with the objectName of its window in front where
// only that window's control is meant. Texts apply when a window first shows; a missing file
// changes nothing and is not reported.
namespace common::interfacetexts {

// Reads DevLocal.ini from the folder when it is there (dropping what an earlier call read)
// and applies its texts to every window from then on.
void load(const QString &folder);
// How many texts are loaded.
int count();

// Qt's own texts (the file, print and colour dialogs, the edit boxes' menu) in Simplified
// Chinese, from Qt's translations; false when they are not installed (they stay English).
bool installQtTranslations(QCoreApplication &app);

} // namespace common::interfacetexts
