#include "ProtectedSecret.h"

#include <QByteArray>
#include <QFile>
#include <QSysInfo>
#include <sodium.h>
#include <stdexcept>

namespace common::secret {

namespace {

const QString marker = QStringLiteral("enc1:");

// The machine's own id (systemd's, else D-Bus's, else the host name), made into a key.
// ZUR_MACHINE_ID_FILE points tests at another id.
QByteArray machineKey()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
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

} // namespace

bool isProtected(const QString &stored)
{
    return stored.startsWith(marker);
}

QString protect(const QString &clear)
{
    const QByteArray key = machineKey();
    const QByteArray plain = clear.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return marker + QString::fromLatin1(box.toBase64());
}

QString unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead)
        return QString();
    const QByteArray key = machineKey();
    QByteArray plain(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return QString();
    return QString::fromUtf8(plain);
}

} // namespace common::secret
