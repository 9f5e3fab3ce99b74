/*
 * Sets the application's name and installs Qt's translations; when these are missing, a line is
 * logged and startup goes on.
 */
#include "Startup.h"

#include "common/InterfaceTexts.h"

#include <QApplication>

namespace maintenance {

void PrepareApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("数据库维护工具"));
    if (!common::interfacetexts::installQtTranslations(app))
        qInfo("Qt's Chinese translations not found: the file dialogs stay in English");
}

} // namespace maintenance
