#include "FileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace common {

namespace {

// Icons as Qt's provider gives them (which reads no content); the type from the name only.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

QString &lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString FileDialog::startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString FileDialog::startPath(const QString &proposed)
{
    if (proposed.isEmpty())
        return startFolder();
    const QFileInfo info(proposed);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (info.isAbsolute() && QDir(folder) != QDir(QCoreApplication::applicationDirPath()))
        return proposed;
    return info.isDir() ? startFolder() : QDir(startFolder()).filePath(info.fileName());
}

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)
    : QFileDialog(parent, caption, startPath(proposed), filter)
{
    connect(this, &QFileDialog::filesSelected, this, [](const QStringList &files) {
        if (!files.isEmpty())
            lastFolder() = QFileInfo(files.constFirst()).absolutePath();
    });
    setOption(QFileDialog::DontUseNativeDialog);
    // One provider for the process: a dialog's model asks it from its own thread, and may
    // still ask while the dialog is being destroyed.
    static NameOnlyIconProvider provider;
    setIconProvider(&provider);
}

} // namespace common
