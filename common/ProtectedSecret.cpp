#include "ProtectedSecret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace common::secret {

namespace {

const QString marker = QStringLiteral("enc2:");
const QString legacyMarker = QStringLiteral("enc1:");

void ensureSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// The key of the older protection: the machine's own id (systemd's, else D-Bus's, else the
// host name), made into a key. Only read now. ZUR_MACHINE_ID_FILE points tests at another id.
QByteArray machineKey()
{
    ensureSodium();
    QByteArray id;
    QStringList files{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
    if (qEnvironmentVariableIsSet("ZUR_MACHINE_ID_FILE"))
        files.prepend(qEnvironmentVariable("ZUR_MACHINE_ID_FILE"));
    for (const QString &path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            id = f.readAll().trimmed();
        if (!id.isEmpty())
            break;
    }
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    static const char context[] = "club suite: settings secret v1";
    crypto_generichash(reinterpret_cast<unsigned char *>(key.data()), key.size(),
                       reinterpret_cast<const unsigned char *>(id.constData()), id.size(),
                       reinterpret_cast<const unsigned char *>(context), sizeof context - 1);
    return key;
}

// The installation's key as stored, or nullopt when the file is missing or not a key.
std::optional<QByteArray> readKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return key;
}

// The installation's key, made at the first need: a fresh random key is written whole into a
// file of its own (owner only) and linked into place. The link fails when another process
// made the key in the meantime; its key is used then.
std::optional<QByteArray> installationKey(bool create)
{
    const QString path = keyFilePath();
    if (auto key = readKey(path); key || !create)
        return key;
    ensureSodium();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data()); // created with mode 0600
    if (fd < 0)
        return std::nullopt;
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    const bool written = ::write(fd, key.constData(), key.size()) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (written)
        ::link(temporary.constData(), QFile::encodeName(path).constData());
    ::unlink(temporary.constData());
    sodium_memzero(key.data(), key.size());
    return readKey(path);
}

QString seal(const QString &prefix, const QByteArray &key, const QString &clear)
{
    const QByteArray plain = clear.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return prefix + QString::fromLatin1(box.toBase64());
}

QString open(const QString &sealed, const QByteArray &key)
{
    const QByteArray box = QByteArray::fromBase64(sealed.toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead || key.size() != crypto_secretbox_KEYBYTES)
        return QString();
    QByteArray plain(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return QString();
    return QString::fromUtf8(plain);
}

} // namespace

QString keyFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zur/settings.key"));
}

QString programKeyFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("settings.key"));
}

bool isProtected(const QString &stored)
{
    return stored.startsWith(marker) || stored.startsWith(legacyMarker);
}

std::optional<QString> protect(const QString &clear)
{
    const auto key = installationKey(true);
    if (!key)
        return std::nullopt;
    return seal(marker, *key, clear);
}

QString unprotect(const QString &stored)
{
    if (stored.startsWith(legacyMarker))
        return open(stored.mid(legacyMarker.size()), machineKey());
    if (!stored.startsWith(marker))
        return stored;
    const QString sealed = stored.mid(marker.size());
    QString clear;
    if (const auto key = installationKey(false))
        clear = open(sealed, *key);
    // Sealed by this program before its programs shared one key: read under its own.
    if (clear.isEmpty() && programKeyFilePath() != keyFilePath())
        if (const auto own = readKey(programKeyFilePath()))
            clear = open(sealed, *own);
    return clear;
}

} // namespace common::secret
