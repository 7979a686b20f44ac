#include "store/PgWatch.h"

#include "store/ReadMemo.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// An idle connection is asked something this often, and counted lost when the answer takes
// longer than kAnswerMs: a connection cut off without a word (a network gone quiet) would
// otherwise keep the kept reads served while other processes' notifications are lost.
constexpr int kPingMs = 1000;
constexpr int kAnswerMs = 2000;

bool ok(PGconn* pg, const char* sql, ExecStatusType want) {
    PGresult* r = PQexec(pg, sql);
    const bool good = PQresultStatus(r) == want;
    PQclear(r);
    return good;
}

// Whether the store has the triggers that notify (schema step 5); before them, nothing is kept.
bool notifies(PGconn* pg) {
    PGresult* r = PQexec(pg, "SELECT COUNT(*) FROM pg_trigger WHERE "
                             "(tgrelid = to_regclass('sessions') AND tgname = 'sessions_changed') OR "
                             "(tgrelid = to_regclass('users') AND tgname = 'users_changed') OR "
                             "(tgrelid = to_regclass('classes') AND tgname = 'classes_changed')");
    const bool yes =
        PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && qstrcmp(PQgetvalue(r, 0, 0), "3") == 0;
    PQclear(r);
    return yes;
}
} // namespace

PgWatch::PgWatch(QByteArray address, ReadMemo& memo) : address_(std::move(address)), memo_(memo) {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return; // then nothing is ever kept
    thread_ = std::thread([this] { run(); });
}

PgWatch::~PgWatch() {
    stopping_.store(true);
    if (wake_[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &b, 1);
    }
    if (thread_.joinable()) thread_.join();
    memo_.setLive(false);
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

bool PgWatch::sleepFor(int ms) {
    pollfd p{wake_[0], POLLIN, 0};
    ::poll(&p, 1, ms);
    return !stopping_.load();
}

PGconn* PgWatch::connect() {
    // Later keywords win: the address's own time-out over ours (a store out of reach must not
    // hold up the process's end for long), our application name over the address's.
    const char* keys[] = {"connect_timeout", "dbname", "application_name", nullptr};
    const char* values[] = {"5", address_.constData(), kApplicationName, nullptr};
    PGconn* pg = PQconnectdbParams(keys, values, 1);
    if (pg && PQstatus(pg) == CONNECTION_OK) {
        // A connection ended by the server says why on stderr otherwise; it is opened again anyway.
        PQsetNoticeProcessor(
            pg, [](void*, const char*) {}, nullptr);
        return pg;
    }
    PQfinish(pg);
    return nullptr;
}

void PgWatch::run() {
    int backoffMs = 50;
    while (!stopping_.load()) {
        if (memo_.reconnectHeld()) {
            if (!sleepFor(10)) break;
            continue;
        }
        PGconn* pg = connect();
        if (!pg) {
            if (!sleepFor(backoffMs)) break;
            backoffMs = std::min(backoffMs * 2, 2000);
            continue;
        }
        backoffMs = 50;
        listen(pg);
        memo_.setLive(false);
        PQfinish(pg);
    }
}

// Returns when the connection is lost or the watch stops.
void PgWatch::listen(PGconn* pg) {
    const QByteArray listen = QByteArray("LISTEN ") + ReadMemo::kChannel;
    if (!ok(pg, listen.constData(), PGRES_COMMAND_OK)) return;
    // Only now: a change committed before LISTEN is in what the first reads see.
    bool armed = notifies(pg);
    if (armed) memo_.setLive(true);
    bool asking = false, recheck = false;
    QElapsedTimer asked;
    for (;;) {
        pollfd fds[2] = {{PQsocket(pg), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (fds[0].fd < 0) return;
        const int n = ::poll(fds, 2, asking ? kAnswerMs : kPingMs);
        if (stopping_.load()) return;
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (n == 0) {
            if (asking) return; // no answer in time: as good as lost
            if (!PQsendQuery(pg, "SELECT 1")) return;
            asking = true;
            asked.start();
            continue;
        }
        if (!PQconsumeInput(pg) || PQstatus(pg) != CONNECTION_OK) return;
        bool changed = false;
        while (PGnotify* note = PQnotifies(pg)) {
            changed = true;
            PQfreemem(note);
        }
        if (changed) memo_.forget();
        while (asking && !PQisBusy(pg)) {
            PGresult* r = PQgetResult(pg);
            if (!r) {
                asking = false;
                break;
            }
            const bool good = PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
            if (!good) return;
        }
        if (asking && asked.elapsed() > kAnswerMs) return;
        // The schema step that adds the triggers notifies as it commits.
        if (changed && !armed) recheck = true;
        if (recheck && !asking) {
            recheck = false;
            armed = notifies(pg);
            if (armed) memo_.setLive(true);
        }
    }
}
