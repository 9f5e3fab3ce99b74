#include "FileDialog.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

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

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // One provider for the process: a dialog's model asks it from its own thread, and may
    // still ask while the dialog is being destroyed.
    static NameOnlyIconProvider provider;
    setIconProvider(&provider);
}

} // namespace common
