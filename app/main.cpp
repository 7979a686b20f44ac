// schoolgems: the app. Wires settings, the shell and the screens together, then opens the
// first screen.

#include "AppLog.h"
#include "AppShell.h"
#include "FirstFrameProbe.h"
#include "CameraFeed.h"
#include "DeploymentSettings.h"
#include "Navigator.h"
#include "QuickWebPanel.h"
#include "Records.h"
#include "Screens.h"
#include "SettingsStore.h"
#include "Tour.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtWebView/QtWebView>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
QString argAfter(const QStringList& args, const QString& name) {
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

bool hasArg(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], name) == 0) return true;
    return false;
}

std::optional<QSize> parseSize(const QString& s) {
    const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(s);
    if (!m.hasMatch() || m.captured(1).toInt() <= 0 || m.captured(2).toInt() <= 0) return std::nullopt;
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

QStringList allAfter(const QStringList& args, const QString& name) {
    QStringList out;
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) out << args[i + 1];
    return out;
}

bool noDisplay() {
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv) {
    const bool selfTest = hasArg(argc, argv, "--self-test");
    const bool tour = hasArg(argc, argv, "--tour");
    const bool offscreen = selfTest || (tour && noDisplay());
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");

    // The web view's engine must be set up before the application object exists.
    QuickWebPanel::prepareProcess();
    QtWebView::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("schoolgems"));
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans")));
    const QStringList args = QGuiApplication::arguments();

    if (const auto error = Deployment::installFromArguments(args)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 2;
    }
    if (hasArg(argc, argv, "--verbose")) AppLog::setVerbose(true);
    // A tour keeps its settings apart from the user's, so it never signs anyone in by itself.
    QTemporaryDir tourData;
    if (const QString dir = argAfter(args, QStringLiteral("--data")); !dir.isEmpty())
        SettingsStore::setDataDir(dir);
    else if (tour)
        SettingsStore::setDataDir(tourData.path());

    // A media file that stands in for the camera of every scanning screen (tests, demos).
    if (const QString file = argAfter(args, QStringLiteral("--camera-file")); !file.isEmpty())
        CameraSources::useMediaFile(file);

    QList<QSize> sizes;
    for (const QString& s : allAfter(args, QStringLiteral("--size"))) {
        const std::optional<QSize> size = parseSize(s);
        if (!size) {
            std::fprintf(stderr, "--size wants WIDTHxHEIGHT, e.g. 540x960\n");
            return 2;
        }
        sizes << *size;
    }

    Screens::registerAll();
    if (tour) {
        TourOptions o;
        o.dir = argAfter(args, QStringLiteral("--tour"));
        o.account = argAfter(args, QStringLiteral("--account"));
        o.password = argAfter(args, QStringLiteral("--password"));
        o.sizes = sizes.isEmpty() ? QList<QSize>{QSize(540, 960), QSize(768, 1024)} : sizes;
        if (o.dir.isEmpty() || o.account.isEmpty() || o.password.isEmpty()) {
            std::fprintf(stderr, "--tour DIR needs --account NAME and --password PW\n");
            return 2;
        }
        return Tour::run(o);
    }
    const QSize size = sizes.isEmpty() ? QSize(540, 960) : sizes.last();
    AppShell shell(size);
    shell.window().setTitle(QStringLiteral("schoolgems"));
    FirstFrameProbe::watch(shell.window());
    shell.window().show();

    if (selfTest) {
        QObject::connect(&shell.navigator(), &Navigator::screenOpened, &app, [](const QString& name) {
            std::printf("self-test: opened %s\n", qPrintable(name));
            QTimer::singleShot(0, [] { QGuiApplication::exit(0); });
        });
        QTimer::singleShot(20000, [] {
            std::fprintf(stderr, "self-test: no screen opened\n");
            QGuiApplication::exit(1);
        });
    }
    if (!Navigator::open(Screens::kFirstScreen)) return 1;
    return QGuiApplication::exec();
}
