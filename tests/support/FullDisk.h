#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A disk that takes no more than `bytes` of any one file this process writes, as a full disk
// does: a write past that fails (EFBIG, its signal ignored) and says so, as the write of a full
// disk does with ENOSPC. The limit is the process's own (RLIMIT_FSIZE), needs no rights and
// fails at the same byte every run; it is lifted again when the object goes. Only files grown
// past the limit while it holds are touched: the test's database is read, not grown, meanwhile.
// A test log written to a file is such a file too: checks come after the limit is lifted.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

// A real small disk: a tmpfs of `bytes` mounted on a folder, unmounted again when the object
// goes (the folder is left empty). Mounting needs root; mounted() is false otherwise, and the
// test skips.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        m_mounted =
            ::geteuid() == 0 && ::mount("garvex-test", QFile::encodeName(folder).constData(),
                                        "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }

    // Fills what is left of the disk with a file of its own, so that the next write fails.
    bool fill() const
    {
        QFile filler(QDir(m_folder).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The last pieces smaller than a block.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
