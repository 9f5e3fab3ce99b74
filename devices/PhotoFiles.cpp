#include "PhotoFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace devices {

namespace {

Q_LOGGING_CATEGORY(lcPhoto, "zur.photo")

// A name for a new snapshot pair: the time of the snapshot as yyyyMMddHHmmsszzz, moved on by
// a millisecond while a pair of that name exists, so that no snapshot overwrites another.
QString newBaseName(const QString &folder)
{
    for (QDateTime t = QDateTime::currentDateTime();; t = t.addMSecs(1)) {
        const QString base = folder + u'/' + t.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (!QFile::exists(base + QStringLiteral(".bmp")) && !QFile::exists(base + QStringLiteral(".jpg")))
            return base;
    }
}

bool makePrivateFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Writes the frame as a bitmap, converts that file to a JPEG and reads the JPEG back; the
// JPEG's image, or a null image when any step failed.
QImage writeSnapshot(const QImage &frame, const QString &bmpFile, const QString &jpegFile)
{
    if (!frame.convertToFormat(QImage::Format_RGB32).save(bmpFile, "BMP"))
        return {};
    const QImage bitmap(bmpFile, "BMP");
    if (bitmap.isNull() || !bitmap.save(jpegFile, "JPG", 90))
        return {};
    QImageReader reader(jpegFile, "JPG");
    QImage jpeg = reader.read();
    if (jpeg.size() != bitmap.size())
        return {};
    return jpeg;
}

} // namespace

QString PhotoFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/photos");
}

QString saveSnapshot(const QImage &frame, QImage *saved)
{
    const QString folder = PhotoFolder();
    if (frame.isNull() || !makePrivateFolder(folder)) {
        qCWarning(lcPhoto) << (frame.isNull() ? "no picture to take" : "cannot create the photo folder");
        return {};
    }
    const QString base = newBaseName(folder);
    const QString bmpFile = base + QStringLiteral(".bmp");
    const QString jpegFile = base + QStringLiteral(".jpg");
    const QImage jpeg = writeSnapshot(frame, bmpFile, jpegFile);
    if (jpeg.isNull()) {
        qCWarning(lcPhoto) << "cannot write the snapshot" << base;
        QFile::remove(bmpFile);
        QFile::remove(jpegFile);
        return {};
    }
    *saved = jpeg;
    return jpegFile;
}

void removeSnapshotFiles(const QString &jpegFile)
{
    const QFileInfo info(jpegFile);
    QFile::remove(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bmp"));
    QFile::remove(jpegFile);
}

void ReleasePhoto(const QString &photoFile)
{
    const QFileInfo info(photoFile);
    if (photoFile.isEmpty() || info.suffix() != QLatin1String("jpg")
        || info.absoluteDir() != QDir(PhotoFolder()))
        return;
    removeSnapshotFiles(photoFile);
}

} // namespace devices
