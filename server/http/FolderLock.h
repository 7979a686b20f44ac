#pragma once
// The data folder's lock: a lock file in the folder, held shared by every server serving from it
// (several processes on one PostgreSQL database may share a folder) from start to exit, and alone
// by a restore. The kernel lets go of it when its holder ends, however it ends, so a crashed
// server leaves nothing behind to clear by hand.

#include <QString>

#include <optional>

class FolderLock {
  public:
    enum class Mode { Shared, Alone };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `dataDir` without waiting; an error line when another holds it in a way
    // that excludes `mode`, or when the lock file cannot be opened.
    std::optional<QString> take(const QString& dataDir, Mode mode);
    void release();

  private:
    int fd_ = -1;
};
