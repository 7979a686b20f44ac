#include "CdpBrowser.h"

#include <QFile>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kWaitMs = 30000; // a broken browser must not hang the test run
}

CdpBrowser::~CdpBrowser() {
    if (toBrowser_ >= 0) ::close(toBrowser_);
    if (fromBrowser_ >= 0) ::close(fromBrowser_);
    if (proc_.state() != QProcess::NotRunning) {
        proc_.terminate();
        if (!proc_.waitForFinished(5000)) proc_.kill();
        proc_.waitForFinished(5000);
    }
}

std::optional<QString> CdpBrowser::start(const QString& spki) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (exe.isEmpty()) return QStringLiteral("chromium is not installed (apt-get install chromium)");
    if (!profile_.isValid()) return QStringLiteral("no temporary profile folder");
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return QStringLiteral("no pipes");
    // Keep our ends clear of 3 and 4, which the child's ends must become.
    const int childRead = ::fcntl(in[0], F_DUPFD_CLOEXEC, 10), childWrite = ::fcntl(out[1], F_DUPFD_CLOEXEC, 10);
    ::close(in[0]);
    ::close(out[1]);
    toBrowser_ = in[1];
    fromBrowser_ = out[0];
    proc_.setChildProcessModifier([childRead, childWrite] {
        ::dup2(childRead, 3);
        ::dup2(childWrite, 4);
    });
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--disable-quic"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + profile_.path(),
                     QStringLiteral("--remote-debugging-pipe"),
                     QStringLiteral("--ignore-certificate-errors-spki-list=") + spki};
    if (::geteuid() == 0) args.append(QStringLiteral("--no-sandbox")); // Chromium's sandbox refuses root
    args.append(QStringLiteral("about:blank"));
    proc_.setStandardOutputFile(QProcess::nullDevice());
    proc_.setStandardErrorFile(QProcess::nullDevice());
    proc_.start(exe, args);
    const bool started = proc_.waitForStarted(kWaitMs);
    ::close(childRead);
    ::close(childWrite);
    if (!started) return QStringLiteral("chromium did not start");
    const auto target = command(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}}, false);
    if (!target) return QStringLiteral("no page from chromium");
    const auto attached = command(QStringLiteral("Target.attachToTarget"),
                                  {{"targetId", (*target)["targetId"].toString()}, {"flatten", true}}, false);
    if (!attached) return QStringLiteral("cannot attach to the page");
    session_ = (*attached)["sessionId"].toString();
    if (!command(QStringLiteral("Page.enable"), {})) return QStringLiteral("cannot watch page loads");
    return std::nullopt;
}

std::optional<QJsonObject> CdpBrowser::command(const QString& method, const QJsonObject& params, bool inSession) {
    const int id = nextId_++;
    QJsonObject msg{{"id", id}, {"method", method}, {"params", params}};
    if (inSession) msg.insert("sessionId", session_);
    const QByteArray bytes = QJsonDocument(msg).toJson(QJsonDocument::Compact) + '\0';
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(toBrowser_, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0) return std::nullopt;
        done += n;
    }
    for (;;) {
        const auto m = next();
        if (!m) return std::nullopt;
        if ((*m)["id"].toInt() == id) {
            if (m->contains("error")) return std::nullopt;
            return (*m)["result"].toObject();
        }
        if (m->contains("method")) events_.append(*m);
    }
}

std::optional<QJsonObject> CdpBrowser::next() {
    QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        const qsizetype end = buffer_.indexOf('\0');
        if (end >= 0) {
            const QByteArray one = buffer_.left(end);
            buffer_.remove(0, end + 1);
            return QJsonDocument::fromJson(one).object();
        }
        pollfd p{fromBrowser_, POLLIN, 0};
        const int left = int(deadline.remainingTime());
        if (left <= 0 || ::poll(&p, 1, left) <= 0) return std::nullopt;
        char chunk[65536];
        const ssize_t n = ::read(fromBrowser_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, n);
    }
}

bool CdpBrowser::waitForEvent(const QString& method) {
    for (;;) {
        for (qsizetype i = 0; i < events_.size(); ++i)
            if (events_[i]["method"].toString() == method) {
                events_.remove(0, i + 1);
                return true;
            }
        events_.clear();
        const auto m = next();
        if (!m) return false;
        if (m->contains("method")) events_.append(*m);
    }
}

bool CdpBrowser::navigate(const QString& url) {
    events_.clear();
    if (!command(QStringLiteral("Page.navigate"), {{"url", url}})) return false;
    return waitForEvent(QStringLiteral("Page.loadEventFired"));
}

QJsonValue CdpBrowser::eval(const QString& expression) {
    const auto r = command(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}});
    if (!r || r->contains("exceptionDetails")) return QJsonValue(QJsonValue::Undefined);
    return (*r)["result"].toObject()["value"];
}

bool CdpBrowser::evalAndWaitForLoad(const QString& expression) {
    events_.clear();
    if (eval(expression).isUndefined()) return false;
    return waitForEvent(QStringLiteral("Page.loadEventFired"));
}

bool CdpBrowser::screenshot(const QString& file, int width) {
    auto metrics = [this](int w, int h) {
        return command(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                       {{"width", w}, {"height", h}, {"deviceScaleFactor", 1}, {"mobile", w < 600}});
    };
    if (!metrics(width, 800)) return false;
    const QJsonValue h = eval(QStringLiteral("document.documentElement.scrollHeight"));
    if (!metrics(width, std::min(6000, std::max(400, h.toInt(800))))) return false;
    const auto r = command(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
    if (!r) return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QByteArray::fromBase64((*r)["data"].toString().toLatin1()));
    return true;
}
