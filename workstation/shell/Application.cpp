/*
 * Keeps the program running after errors that no handler caught, and paints the picture behind
 * some windows. An exception that escapes an event handler ends in notify, which passes it to
 * ReportUnexpectedError; RunReported in the header reports the same way for steps that guard
 * themselves. A lost connection also reaches the desk by a second path, the handler that the
 * constructor installs in the database layer.
 */
#include "Application.h"

#include "common/InterfaceTexts.h"
#include "common/Pub_MsgBox.h"
#include "database/Database.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QPalette>
#include <QPixmap>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <QWidget>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApp, "zur.app")

namespace workstation {

void ReportUnexpectedError(const std::exception &error)
{
    if (dynamic_cast<const db::ConnectionLost *>(&error)) {
        qCWarning(lcApp).noquote() << "operation ended by the lost connection:" << error.what();
        return;
    }
    qCCritical(lcApp).noquote() << "uncaught error:" << error.what();
    ShowErrorBox(QStringLiteral("操作未完成,程序出现错误,请重试!"));
}

void SetBackgroundPicture(QWidget &window)
{
    class Background : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The picture is scaled to one exact size, so it is made anew at each resize and show.
            // Returning false lets the window handle the event as usual.
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                paint(*static_cast<QWidget *>(watched));
            return false;
        }
        static void paint(QWidget &w)
        {
            // Loaded once, at the first painting, and shared by all windows; a replaced file shows
            // only after a restart.
            static const QPixmap picture(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TooL/登录底图.jpg")));
            QPalette palette = w.palette();
            if (!picture.isNull() && !w.size().isEmpty()) {
                palette.setBrush(QPalette::Window, picture.scaled(w.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            } else {
                // At least 1 high, so that the gradient's two ends stay apart in a window without
                // height.
                QLinearGradient shade(0, 0, 0, qMax(1, w.height()));
                shade.setColorAt(0, QColor(0x2d, 0x5f, 0x9a));
                shade.setColorAt(1, QColor(0xc9, 0xdc, 0xf2));
                palette.setBrush(QPalette::Window, shade);
            }
            w.setPalette(palette);
        }
    };
    window.setAutoFillBackground(true);
    // The window owns the filter. The direct call below covers a window that is already visible
    // and gets no further show event.
    window.installEventFilter(new Background(&window));
    Background::paint(window);
}

void installConnectionLossNotice()
{
    db::Database::setConnectionLostHandler([](const QString &message) {
        // After the handler that met the loss has shown its own message and returned.
        QTimer::singleShot(0, qApp, [message] { ShowErrorBox(message); });
    });
}

TZurApplication::TZurApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installConnectionLossNotice();
    // Qt's own dialogs and menus (file, print, colour, the edit boxes' menu) in Chinese.
    if (!common::interfacetexts::installQtTranslations(*this))
        qCInfo(lcApp) << "Qt's Chinese translations not found: Qt's dialogs stay in English";
    // Our own windows' built-in texts, as the club's DevLocal.ini gives them.
    common::interfacetexts::load(applicationDirPath());
}

bool TZurApplication::notify(QObject *receiver, QEvent *event)
{
    // Exceptions must not pass through Qt's event loop, so they end here and the event counts as
    // not handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ReportUnexpectedError(e);
    } catch (...) {
        qCCritical(lcApp) << "uncaught error of an unknown kind";
        ShowErrorBox(QStringLiteral("操作未完成,程序出现错误,请重试!"));
    }
    return false;
}

} // namespace workstation
