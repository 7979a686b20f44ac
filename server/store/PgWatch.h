#pragma once
// A process's ear on the shared store: one connection of its own that listens on the channel the
// watched tables' triggers notify, on a thread that forgets the process's kept reads at each
// notification. The kept reads are served only while it listens on a store that has those
// triggers; a lost connection is opened again, and listening starts over with nothing kept.

#include <QByteArray>

#include <atomic>
#include <thread>

#include <libpq-fe.h>

class ReadMemo;

class PgWatch {
  public:
    PgWatch(QByteArray address, ReadMemo& memo);
    ~PgWatch();
    PgWatch(const PgWatch&) = delete;
    PgWatch& operator=(const PgWatch&) = delete;

    // The name the listening connection gives the server (pg_stat_activity.application_name).
    static constexpr const char* kApplicationName = "schoolgems-watch";

  private:
    void run();
    void listen(PGconn* pg);
    bool sleepFor(int ms); // false when stopping
    PGconn* connect();

    const QByteArray address_;
    ReadMemo& memo_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
