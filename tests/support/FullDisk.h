#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// Writes of this process fail while it lives, as on a full disk: the file size limit is set
// to the given bytes, so a write past it fails (EFBIG rather than ENOSPC; to the writer
// both are a failed write). SIGXFSZ is ignored so the failure comes back as an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A real full disk: a 64 KiB tmpfs mounted on a temporary folder (root only), unmounted at
// the end. mount() gives nullptr where none can be mounted (not root, no permission).
class SmallTmpfs {
public:
    static std::unique_ptr<SmallTmpfs> mount()
    {
        if (::geteuid() != 0)
            return nullptr;
        std::unique_ptr<SmallTmpfs> fs(new SmallTmpfs);
        if (!fs->m_dir.isValid() || QProcess::execute(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=64k"),
                 QStringLiteral("tmpfs"), fs->m_dir.path()}) != 0)
            return nullptr;
        fs->m_mounted = true;
        return fs;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    QString path() const { return m_dir.path(); }
    // Takes every block that is left.
    void fill() const
    {
        QFile filler(QDir(path()).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    SmallTmpfs() = default;
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace testsupport
