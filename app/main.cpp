// schoolgems: the app. Wires settings, the shell and the screens together, then opens the
// first screen.

#include "AppShell.h"
#include "DeploymentSettings.h"
#include "Navigator.h"
#include "Records.h"
#include "Screens.h"
#include "SettingsStore.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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
} // namespace

int main(int argc, char** argv) {
    const bool selfTest = hasArg(argc, argv, "--self-test");
    if (selfTest && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (selfTest && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("schoolgems"));
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans")));
    const QStringList args = QGuiApplication::arguments();

    if (const auto error = Deployment::installFromArguments(args)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 2;
    }
    if (const QString dir = argAfter(args, QStringLiteral("--data")); !dir.isEmpty())
        SettingsStore::setDataDir(dir);

    QSize size(540, 960);
    if (const QString s = argAfter(args, QStringLiteral("--size")); !s.isEmpty()) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(s);
        if (!m.hasMatch() || m.captured(1).toInt() <= 0 || m.captured(2).toInt() <= 0) {
            std::fprintf(stderr, "--size wants WIDTHxHEIGHT, e.g. 540x960\n");
            return 2;
        }
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }

    Screens::registerAll();
    AppShell shell(size);
    shell.window().setTitle(QStringLiteral("schoolgems"));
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
