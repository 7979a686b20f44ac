// schoolgems: the app. Wires settings, the shell and the screens together, then opens the
// first screen.

#include "AppLog.h"
#include "AppShell.h"
#include "CameraFeed.h"
#include "DeploymentSettings.h"
#include "FirstFrameProbe.h"
#include "Navigator.h"
#include "ProcessMemory.h"
#include "QuickWebPanel.h"
#include "Records.h"
#include "Screens.h"
#include "SettingsStore.h"
#include "Tour.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
std::optional<QSize> parseSize(const QString& s) {
    const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(s);
    if (!m.hasMatch() || m.captured(1).toInt() <= 0 || m.captured(2).toInt() <= 0) return std::nullopt;
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

// What the command line asks for. It is read from argv before any application object exists, so
// --help, --version and refusals need no display and start nothing.
struct AppArgs {
    bool selfTest = false, tour = false, verbose = false;
    QString tourDir, account, password, dataDir, cameraFile;
    QStringList deployment; // "--config FILE" and "--language L", as Deployment reads them
    QList<QSize> sizes;
};

constexpr char kUsageHint[] = "usage: schoolgems [options]; see schoolgems --help";

int refuse(const QString& why) {
    std::fprintf(stderr, "schoolgems: %s\n%s\n", qPrintable(why), kUsageHint);
    return 2;
}

// Returns an exit status when the program is done (help, version, a refusal).
std::optional<int> parseArguments(int argc, char** argv, AppArgs& a) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "The schoolgems app: gems, missions, records, rankings, plans and the shop of a school's reward scheme."));
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption config{"config", "Deployment settings (JSON) instead of the compiled-in ones.", "FILE"};
    const QCommandLineOption language{"language", "The interface language, over the settings' own: En or Ch_Zh.", "L"};
    const QCommandLineOption data{"data", "Keep the app's own settings in DIR instead of the user's data folder.",
                                  "DIR"};
    const QCommandLineOption size{"size", "The window size, e.g. 540x960; a tour takes several.", "WxH"};
    const QCommandLineOption camera{"camera-file",
                                    "A media file that stands in for the camera of every scanning screen.", "FILE"};
    const QCommandLineOption tour{
        "tour", "Visit every screen as ACCOUNT and write pictures and dumps of each into DIR, then exit.", "DIR"};
    const QCommandLineOption account{"account", "The account a tour signs in with.", "NAME"};
    const QCommandLineOption password{"password", "That account's password.", "PW"};
    const QCommandLineOption selfTest{"self-test", "Open the first screen offscreen and exit."};
    const QCommandLineOption verbose{"verbose", "Log more to standard error."};
    const QCommandLineOption help{QStringList{"h", "help"}, "Show this help and exit."};
    const QCommandLineOption version{"version", "Show the version and exit."};
    // Qt's own platform choice, read by the application object later.
    QCommandLineOption platform{"platform", "Qt platform plugin.", "NAME"};
    platform.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOptions(
        {config, language, data, size, camera, tour, account, password, selfTest, verbose, help, version, platform});
    if (!p.parse(args)) return refuse(p.errorText());
    if (p.isSet(help)) {
        // The parser names the program from the application object; a core one draws nothing.
        QCoreApplication core(argc, argv);
        QString text = p.helpText();
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: schoolgems"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (p.isSet(version)) {
        std::printf("schoolgems %s\n", SCHOOLGEMS_VERSION);
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'").arg(p.positionalArguments().first()));
    if (p.isSet(language) && p.value(language) != QLatin1String("En") && p.value(language) != QLatin1String("Ch_Zh"))
        return refuse(QStringLiteral("--language wants En or Ch_Zh"));
    for (const QString& s : p.values(size)) {
        const std::optional<QSize> parsed = parseSize(s);
        if (!parsed) return refuse(QStringLiteral("--size wants WIDTHxHEIGHT, e.g. 540x960"));
        a.sizes << *parsed;
    }
    a.tour = p.isSet(tour);
    a.tourDir = p.value(tour);
    a.account = p.value(account);
    a.password = p.value(password);
    if (a.tour && (a.tourDir.isEmpty() || a.account.isEmpty() || a.password.isEmpty()))
        return refuse(QStringLiteral("--tour DIR needs --account NAME and --password PW"));
    a.selfTest = p.isSet(selfTest);
    a.verbose = p.isSet(verbose);
    a.dataDir = p.value(data);
    a.cameraFile = p.value(camera);
    if (p.isSet(config)) a.deployment << QStringLiteral("--config") << p.value(config);
    if (p.isSet(language)) a.deployment << QStringLiteral("--language") << p.value(language);
    return std::nullopt;
}

// Fills, beside the UI thread while it builds the shell and compiles the first screen, caches
// that screen's first layout would otherwise fill on it: the font database (fontconfig's set-up
// and font list), the fallback fonts of Chinese text, and the picture format plugins. Only
// caches shared between threads are touched, so nothing drawn changes. The application waits
// for its global pool before it goes.
void warmFirstFrameCaches() {
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
    QThreadPool::globalInstance()->start([] {
        // A font of its own: one shared with the UI thread would share its engine slots too.
        QFont font(QStringLiteral("Noto Sans"));
        font.setPixelSize(40);
        QTextLayout layout(QStringLiteral("School Gems 學校寶石"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    });
}

bool noDisplay() {
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv) {
    ProcessMemory::keepLargeBlocksReturnable();
    AppArgs cli;
    if (const std::optional<int> done = parseArguments(argc, argv, cli)) return *done;
    // The settings file too is checked before anything needs a display.
    if (const auto error = Deployment::installFromArguments(cli.deployment)) return refuse(*error);
    // Nothing but the version check may travel in the clear.
    if (const auto error = Deployment::cleartextRefusal(Deployment::current())) return refuse(*error);
    const bool selfTest = cli.selfTest;
    const bool tour = cli.tour;
    const bool offscreen = selfTest || (tour && noDisplay());
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");

    AppLog::start(cli.verbose);
    // The web view's engine must be set up before the application object exists.
    QuickWebPanel::prepareProcess();
    if (cli.verbose) QuickWebPanel::letEngineLog();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("schoolgems"));
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans")));
    warmFirstFrameCaches();

    // A tour keeps its settings apart from the user's, so it never signs anyone in by itself.
    QTemporaryDir tourData;
    if (const QString dir = cli.dataDir; !dir.isEmpty())
        SettingsStore::setDataDir(dir);
    else if (tour)
        SettingsStore::setDataDir(tourData.path());

    // A media file that stands in for the camera of every scanning screen (tests, demos).
    if (const QString file = cli.cameraFile; !file.isEmpty()) CameraSources::useMediaFile(file);

    const QList<QSize>& sizes = cli.sizes;

    Screens::registerAll();
    if (tour) {
        TourOptions o;
        o.dir = cli.tourDir;
        o.account = cli.account;
        o.password = cli.password;
        o.sizes = sizes.isEmpty() ? QList<QSize>{QSize(540, 960), QSize(768, 1024)} : sizes;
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
