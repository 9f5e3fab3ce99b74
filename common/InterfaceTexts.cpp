/*
 * Keeps a table of interface texts in memory, filled by load() from an ini file, and puts them on
 * the actions and widgets of each window through an event filter on the application. The filter
 * goes in at the first load() that finds a text, so the application object must exist by then. A
 * later load() replaces the table but does not reach windows that have already been shown under
 * the filter.
 */
#include "InterfaceTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace common::interfacetexts {

namespace {

const char *kApplied = "zurInterfaceTexts"; // a window's texts have been applied

QHash<QString, QString> &texts()
{
    static QHash<QString, QString> t; // lower-case key -> text
    return t;
}

QString textFor(const QString &window, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QHash<QString, QString> &t = texts();
    // The key with the window's name wins over the bare one: for actPrint in ReportPreview,
    // "reportpreview.actprint" is tried first, then "actprint".
    if (!window.isEmpty())
        if (const auto it = t.constFind((window + u'.' + name).toLower()); it != t.constEnd())
            return *it;
    return t.value(name.toLower());
}

void apply(QWidget *window)
{
    const QString root = window->objectName();
    for (QAction *a : window->findChildren<QAction *>())
        if (const QString text = textFor(root, a->objectName()); !text.isEmpty())
            a->setText(text);
    // findChildren() leaves out the window itself, so its title stays. A named widget that is no
    // button, label or group box is passed over.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString text = textFor(root, w->objectName());
        if (text.isEmpty())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            group->setTitle(text);
    }
}

// Applies the texts to each window once, when it first shows.
class Applier : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && !w->property(kApplied).toBool()) {
                // Marked even when no text matches, so hiding and showing the window again does
                // not repeat the search.
                w->setProperty(kApplied, true);
                apply(w);
            }
        }
        // The event is only watched; returning true would keep it from the window.
        return false;
    }
};

} // namespace

void load(const QString &folder)
{
    texts().clear();
    QFile file(QDir(folder).filePath(QStringLiteral("DevLocal.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One section of plain lines: the file is read here rather than key by key.
    bool inLocale = false;
    static const QRegularExpression section(QStringLiteral("^\\[(.*)\\]$"));
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // Any other section header ends the reading until [2052] comes again.
        if (const auto m = section.match(line); m.hasMatch()) {
            inLocale = m.captured(1).trimmed() == u"2052";
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inLocale || eq <= 0)
            continue;
        QString value = line.mid(eq + 1);
        // Only a semicolon after a space starts a comment: "a;b ;c" gives "a;b".
        if (const qsizetype comment = value.indexOf(QStringLiteral(" ;")); comment >= 0)
            value.truncate(comment);
        // The last line for a key wins; an empty value counts as no text when applied.
        texts().insert(line.left(eq).trimmed().toLower(), value.trimmed());
    }
    if (texts().isEmpty())
        return;
    // The static runs this once, so repeated loads do not stack filters.
    static Applier *applier = [] {
        auto *a = new Applier;
        qApp->installEventFilter(a);
        return a;
    }();
    Q_UNUSED(applier);
}

int count()
{
    return int(texts().size());
}

bool installQtTranslations(QCoreApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}

} // namespace common::interfacetexts
