#include "Tour.h"

#include "AppShell.h"
#include "DeploymentSettings.h"
#include "ElementDump.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Records.h"
#include "ScanCamera.h"
#include "ScreenOpening.h"
#include "Screens.h"
#include "TourColours.h"
#include "Transport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>

namespace {
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        pause(20);
    }
    return true;
}

bool requestsInFlight() {
    for (const QNetworkReply* r : Transport::instance()->findChildren<QNetworkReply*>())
        if (r->isRunning()) return true;
    return false;
}

bool overlayOpen() {
    const UiElement overlay = Data_MessageBox::MessageBox;
    return overlay && overlay.isShown();
}

class TourRun {
  public:
    TourRun(const TourOptions& o, QSize size, QJsonArray& stops, int& index)
        : options_(o), size_(size), stops_(stops), index_(index), shell_(size) {
        shell_.window().setTitle(QStringLiteral("schoolgems tour"));
        shell_.window().show();
        sizeName_ = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QDir(o.dir).mkpath(sizeName_);
    }

    // Splash, login, typed sign-in, then the role's stops.
    void run() {
        const bool splash = visit(TourStop{Screens::kFirstScreen, {}, Screens::kFirstScreen, {}});
        if (!splash) return;
        if (!visit(TourStop{QStringLiteral("RA2_Login"), {}, QStringLiteral("RA2_Login"), {}})) return;
        if (!signIn()) return;
        for (const TourStop& s : Tour::plan(user_info::isStudent()))
            visit(s);
    }

  private:
    Navigator& nav() { return shell_.navigator(); }

    QQuickItem* root() { return nav().currentRoot().item(); }

    UiElement element(const QString& path) {
        UiElement root = nav().currentRoot();
        UiElement e = root.findShown(path);
        return e ? e : root.find(path);
    }

    bool settled(const QString& screen) {
        // A routine waiting out its overlay's close has its answer but has not shown it yet.
        return nav().currentName() == screen && !requestsInFlight() && !overlayOpen() &&
               Data_MessageBox::closesPending() == 0;
    }

    // Quiet for a few polls in a row, so a routine that starts right after another is seen.
    bool settle(const QString& screen) {
        int quiet = 0;
        return waitUntil([&] { return (quiet = settled(screen) ? quiet + 1 : 0) >= 5; }, options_.settleLimitMs);
    }

    bool tapItem(QQuickItem* item) {
        if (!item || !item->isVisible()) return false;
        if (item->metaObject()->indexOfSignal("clicked()") >= 0) return QMetaObject::invokeMethod(item, "clicked");
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, centre, centre, shell_.window().mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QGuiApplication::sendEvent(&shell_.window(), &e);
        }
        return true;
    }

    QString act(const QString& action) {
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString arg = action.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("call")) {
            ScreenScript* s = nav().currentScript();
            if (!s || !QMetaObject::invokeMethod(s, arg.toLatin1().constData()))
                return QStringLiteral("no handler ") + arg;
        } else if (verb == QLatin1String("click")) {
            if (!tapItem(element(arg).item())) return QStringLiteral("nothing shown to tap: ") + arg;
        } else if (verb == QLatin1String("popup")) {
            QObject* popup = element(arg).property("popup").value<QObject*>();
            if (!popup || !QMetaObject::invokeMethod(popup, "open")) return QStringLiteral("no drop-down ") + arg;
        } else if (verb == QLatin1String("type")) {
            const UiElement field = element(arg.section(QLatin1Char('='), 0, 0));
            if (!field) return QStringLiteral("no field ") + arg.section(QLatin1Char('='), 0, 0);
            field.setText(arg.section(QLatin1Char('='), 1));
        } else if (verb == QLatin1String("enter")) {
            // Typed, then the editing ended, as leaving the field does.
            const UiElement field = element(arg.section(QLatin1Char('='), 0, 0));
            if (!field) return QStringLiteral("no field ") + arg.section(QLatin1Char('='), 0, 0);
            field.setText(arg.section(QLatin1Char('='), 1));
            if (field.item()->metaObject()->indexOfSignal("edited()") >= 0)
                QMetaObject::invokeMethod(field.item(), "edited");
        } else if (verb == QLatin1String("wait")) {
            pause(arg.toInt());
        } else if (verb == QLatin1String("read")) {
            ScanCamera::holdReading(false);
        } else if (verb == QLatin1String("scan")) {
            // A code read as the camera would hand it over, for stops that need no card in view.
            ScreenScript* s = nav().currentScript();
            ScanCamera* camera = s ? s->findChild<ScanCamera*>() : nullptr;
            if (!camera) return QStringLiteral("no scanner on ") + nav().currentName();
            emit camera->decoded(arg);
        } else if (verb == QLatin1String("network")) {
            // Off: every request is refused at once (a closed loopback port), as with the network gone.
            static std::optional<DeploymentSettings> kept;
            if (arg == QLatin1String("off") && !kept) {
                kept = Deployment::current();
                DeploymentSettings down = *kept;
                for (QString* base : {&down.server_base_plain, &down.server_base_secured, &down.web_base})
                    *base = QStringLiteral("https://127.0.0.1:9");
                Deployment::install(down);
            } else if (arg == QLatin1String("on") && kept) {
                Deployment::install(*kept);
                kept.reset();
            }
        } else if (verb == QLatin1String("reach")) {
            if (!waitUntil([&] { return nav().currentName() == arg; }, options_.settleLimitMs))
                return QStringLiteral("did not reach ") + arg;
        } else if (verb == QLatin1String("await")) {
            if (!waitUntil([&] { return element(arg).isShown(); }, options_.settleLimitMs))
                return QStringLiteral("never shown: ") + arg;
        } else {
            return QStringLiteral("unknown step ") + action;
        }
        return {};
    }

    bool signIn() {
        QString error = act(QStringLiteral("type:Username_InputField=") + options_.account);
        if (error.isEmpty()) {
            // Typed straight into the field, never through act(), so it reaches no record.
            const UiElement pw = element(QStringLiteral("Password_InputField"));
            if (pw)
                pw.setText(options_.password);
            else
                error = QStringLiteral("no password field");
        }
        if (error.isEmpty()) error = act(QStringLiteral("click:login_Button"));
        const bool home =
            error.isEmpty() && waitUntil(
                                   [&] {
                                       const QString n = nav().currentName();
                                       return n == QLatin1String("RA3_Main") || n == QLatin1String("RAA1_Main");
                                   },
                                   options_.settleLimitMs);
        if (!home) {
            if (error.isEmpty()) error = QStringLiteral("sign-in did not reach a home screen");
            record(TourStop{{}, {}, QStringLiteral("RA2_Login"), QStringLiteral("sign-in")}, error, {});
        }
        return home;
    }

    bool visit(const TourStop& s) {
        // A scanning screen is pictured before a code can take it elsewhere: a stop reads
        // codes only when it says so.
        ScanCamera::holdReading(true);
        QString error;
        if (!s.open.isEmpty() && nav().currentName() != s.open) {
            if (!Navigator::open(s.open))
                error = QStringLiteral("no screen named ") + s.open;
            else if (!waitUntil([&] { return nav().currentName() == s.open; }, options_.settleLimitMs))
                error = QStringLiteral("did not open ") + s.open;
            else
                settle(s.open);
        }
        for (const QString& a : s.actions) {
            if (!error.isEmpty()) break;
            error = act(a);
            pause(50);
        }
        if (error.isEmpty() && !settle(s.screen))
            error = nav().currentName() != s.screen
                        ? QStringLiteral("ended on %1, not %2").arg(nav().currentName(), s.screen)
                        : QStringLiteral("still busy after %1 ms").arg(options_.settleLimitMs);
        const TourColours::Backdrop backdrop(shell_.window(), &shell_.canvas());
        const bool reached = record(s, error, ElementDump::dump(root(), &shell_.canvas(), &backdrop), backdrop.texts());
        if (reached) hold(s.stop.isEmpty() ? s.screen : s.screen + QLatin1Char('-') + s.stop);
        return reached;
    }

    // For a screen reader test: at a stop named in SCHOOLGEMS_TOUR_HOLD ("RA3_Main" for a screen,
    // "RA3_Main-menu" for an inner stop, "*" for every stop) the tour writes the file
    // SCHOOLGEMS_TOUR_HOLD_FILE (the stop's dump) and waits, the window live, until the file is gone.
    void hold(const QString& stop) {
        const QString file = qEnvironmentVariable("SCHOOLGEMS_TOUR_HOLD_FILE");
        const QStringList held = qEnvironmentVariable("SCHOOLGEMS_TOUR_HOLD").split(QLatin1Char(','));
        if (file.isEmpty() || !(held.contains(stop) || held.contains(QStringLiteral("*")))) return;
        QFile f(file + QStringLiteral(".new"));
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(QDir(options_.dir).filePath(lastJson_).toUtf8());
        f.close();
        f.rename(file);
        waitUntil([&] { return !QFile::exists(file); }, 120000);
    }

    bool record(const TourStop& s, const QString& error, const QJsonArray& elements, const QJsonArray& texts = {}) {
        const QString base = QStringLiteral("%1/%2-%3%4")
                                 .arg(sizeName_)
                                 .arg(++index_, 2, 10, QLatin1Char('0'))
                                 .arg(s.screen, s.stop.isEmpty() ? QString() : QLatin1Char('-') + s.stop);
        const QDir dir(options_.dir);
        shell_.window().grabWindow().save(dir.filePath(base + QStringLiteral(".png")));
        QJsonObject dump{
            {QStringLiteral("screen"), s.screen},   {QStringLiteral("stop"), s.stop},
            {QStringLiteral("size"), sizeName_},    {QStringLiteral("current_screen"), nav().currentName()},
            {QStringLiteral("elements"), elements}, {QStringLiteral("texts"), texts}};
        lastJson_ = base + QStringLiteral(".json");
        QFile f(dir.filePath(lastJson_));
        if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(dump).toJson(QJsonDocument::Indented));
        QJsonObject entry{{QStringLiteral("size"), sizeName_},
                          {QStringLiteral("screen"), s.screen},
                          {QStringLiteral("stop"), s.stop},
                          {QStringLiteral("png"), base + QStringLiteral(".png")},
                          {QStringLiteral("json"), base + QStringLiteral(".json")},
                          {QStringLiteral("reached"), error.isEmpty()}};
        if (!error.isEmpty()) entry[QStringLiteral("error")] = error;
        stops_.append(entry);
        std::printf("tour: %s %s%s%s\n", qPrintable(base), error.isEmpty() ? "ok" : "FAILED",
                    error.isEmpty() ? "" : ": ", qPrintable(error));
        std::fflush(stdout);
        return error.isEmpty();
    }

    const TourOptions& options_;
    QSize size_;
    QJsonArray& stops_;
    int& index_;
    AppShell shell_;
    QString sizeName_;
    QString lastJson_;
};

void writeIndex(const QString& dir, const QJsonArray& stops) {
    QString html = QStringLiteral(
        "<!doctype html><meta charset=\"utf-8\"><title>schoolgems screen tour</title>"
        "<style>body{font-family:sans-serif;background:#FBF7F0;margin:24px}"
        "figure{display:inline-block;margin:8px;vertical-align:top;text-align:center}"
        "img{height:480px;border:1px solid #ccc}.failed{color:#b00}</style><h1>schoolgems screen tour</h1>");
    for (const QJsonValue& v : stops) {
        const QJsonObject s = v.toObject();
        const QString caption = (s[QStringLiteral("screen")].toString() +
                                 (s[QStringLiteral("stop")].toString().isEmpty()
                                      ? QString()
                                      : QStringLiteral(" · ") + s[QStringLiteral("stop")].toString()) +
                                 QStringLiteral(" · ") + s[QStringLiteral("size")].toString())
                                    .toHtmlEscaped();
        const bool ok = s[QStringLiteral("reached")].toBool();
        html +=
            QStringLiteral("<figure><img src=\"%1\" alt=\"%2\"><figcaption%3>%2%4</figcaption></figure>")
                .arg(s[QStringLiteral("png")].toString().toHtmlEscaped(), caption,
                     ok ? QString() : QStringLiteral(" class=\"failed\""),
                     ok ? QString() : QStringLiteral(" — ") + s[QStringLiteral("error")].toString().toHtmlEscaped());
    }
    QFile f(QDir(dir).filePath(QStringLiteral("index.html")));
    if (f.open(QIODevice::WriteOnly)) f.write(html.toUtf8());
}
} // namespace

int Tour::run(const TourOptions& o) {
    if (!QDir().mkpath(o.dir)) {
        std::fprintf(stderr, "tour: cannot make %s\n", qPrintable(o.dir));
        return 2;
    }
    QJsonArray stops;
    int index = 0;
    for (const QSize& size : o.sizes) {
        TourRun run(o, size, stops, index);
        run.run();
    }
    int failures = 0;
    for (const QJsonValue& v : stops)
        if (!v.toObject()[QStringLiteral("reached")].toBool()) ++failures;
    QJsonObject summary{
        {QStringLiteral("account_role"), user_info::isStudent() ? QStringLiteral("student") : QStringLiteral("staff")},
        {QStringLiteral("language"), App_Info::Language_code},
        {QStringLiteral("stops"), stops},
        {QStringLiteral("failures"), failures}};
    QFile f(QDir(o.dir).filePath(QStringLiteral("tour.json")));
    if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(summary).toJson(QJsonDocument::Indented));
    writeIndex(o.dir, stops);
    std::printf("tour: %lld stops, %d failed\n", static_cast<long long>(stops.size()), failures);
    return failures == 0 && !stops.isEmpty() ? 0 : 1;
}
