#include "http/FolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::~FolderLock() {
    release();
}

std::optional<QString> FolderLock::take(const QString& dataDir, Mode mode) {
    release();
    const QString file = QDir(dataDir).filePath(QStringLiteral("schoolgems.lock"));
    // flock() locks belong to the open file, so two holders in one process exclude each other too.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return QStringLiteral("cannot open %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
    if (::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e != EWOULDBLOCK)
            return QStringLiteral("cannot lock %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(e)));
        return mode == Mode::Shared ? QStringLiteral("a restore is under way in %1").arg(dataDir)
                                    : QStringLiteral("a server is running on %1; stop it first").arg(dataDir);
    }
    fd_ = fd;
    return std::nullopt;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the only descriptor of the open file lets go of its lock
    fd_ = -1;
}
