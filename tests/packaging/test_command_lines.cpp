// The three programs' command lines as a user meets them: --help and --version without a display,
// refusals with exit status 2, and the README's usage text the same as --help's.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Outcome {
    int code = -1;
    QString out, err;
};

// Runs without any display: a program that made its GUI before reading --help fails here.
Outcome run(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QUICK_BACKEND"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    Outcome o;
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

QString binary(const QString& name) {
    if (name == QLatin1String("schoolgems")) return QStringLiteral(SG_APP_BINARY);
    if (name == QLatin1String("schoolgems-server")) return QStringLiteral(SG_SERVER_BINARY);
    return QStringLiteral(SG_TOOL_BINARY);
}

QString words(const QString& text) {
    return text.simplified();
}
} // namespace

class TestCommandLines : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void outcomes_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine"); // a regular expression for the first line printed
        QTest::addColumn<bool>("onStderr");

        const QString version = QRegularExpression::escape(QStringLiteral(SCHOOLGEMS_VERSION));
        for (const QString program : {"schoolgems", "schoolgems-server", "schoolgems-tool"}) {
            const QByteArray p = program.toUtf8();
            QTest::newRow(p + " --help") << program << QStringList{"--help"} << 0 << "^Usage: " + program + " "
                                         << false;
            QTest::newRow(p + " -h") << program << QStringList{"-h"} << 0 << "^Usage: " + program + " " << false;
            QTest::newRow(p + " --version")
                << program << QStringList{"--version"} << 0 << "^" + program + " " + version + "$" << false;
            QTest::newRow(p + " --bogus")
                << program << QStringList{"--bogus"} << 2 << "^" + program + ": .*'bogus'" << true;
            QTest::newRow(p + " --config (no value)")
                << program << QStringList{"--config"} << 2 << "^" + program + ": .*'--config'" << true;
        }
        QTest::newRow("app --size wrong form")
            << "schoolgems" << QStringList{"--size", "big"} << 2 << "^schoolgems: .*--size" << true;
        QTest::newRow("app --language wrong")
            << "schoolgems" << QStringList{"--language", "Fr"} << 2 << "^schoolgems: .*--language" << true;
        QTest::newRow("app --tour alone")
            << "schoolgems" << QStringList{"--tour", "x"} << 2 << "^schoolgems: .*--tour" << true;
        QTest::newRow("app settings file missing") << "schoolgems" << QStringList{"--config", "/nonexistent/s.json"}
                                                   << 2 << "^schoolgems: deployment settings: cannot read" << true;
        QTest::newRow("tool settings file missing")
            << "schoolgems-tool" << QStringList{"--config", "/nonexistent/s.json", "seal"} << 2
            << "^schoolgems-tool: deployment settings: cannot read" << true;
        QTest::newRow("app stray word") << "schoolgems" << QStringList{"extra"} << 2 << "^schoolgems: .*'extra'"
                                        << true;
        QTest::newRow("server port wrong form") << "schoolgems-server" << QStringList{"--https-port", "x"} << 2
                                                << "^schoolgems-server: bad --https-port" << true;
        QTest::newRow("server port too big") << "schoolgems-server" << QStringList{"--http-port", "70000"} << 2
                                             << "^schoolgems-server: bad --http-port" << true;
        QTest::newRow("server seed") << "schoolgems-server" << QStringList{"--seed", "all"} << 2
                                     << "^schoolgems-server: --seed" << true;
        QTest::newRow("server database") << "schoolgems-server" << QStringList{"--database", "/tmp/x"} << 2
                                         << "^schoolgems-server: --database" << true;
        QTest::newRow("server unknown verb") << "schoolgems-server" << QStringList{"frobnicate"} << 2
                                             << "^schoolgems-server: unknown verb 'frobnicate'" << true;
        QTest::newRow("server verb's bad argument") << "schoolgems-server" << QStringList{"migrate", "now"} << 2
                                                    << "^schoolgems-server migrate: takes no arguments" << true;
        QTest::newRow("server settings file missing")
            << "schoolgems-server" << QStringList{"--settings", "/nonexistent/server.conf"} << 2
            << "^schoolgems-server: cannot read the settings file" << true;
        QTest::newRow("tool no command") << "schoolgems-tool" << QStringList{} << 2 << "^schoolgems-tool: .*command"
                                         << true;
        QTest::newRow("tool unknown command")
            << "schoolgems-tool" << QStringList{"polish"} << 2 << "^schoolgems-tool: .*'polish'" << true;
        QTest::newRow("tool form field wrong form") << "schoolgems-tool" << QStringList{"form", "novalue"} << 2
                                                    << "^schoolgems-tool: expected NAME=VALUE" << true;
    }
    void outcomes() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, firstLine);
        QFETCH(bool, onStderr);
        const Outcome o = run(binary(program), args);
        QCOMPARE(o.code, code);
        const QString text = onStderr ? o.err : o.out;
        const QString first = text.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QRegularExpression(firstLine).match(first).hasMatch(), qPrintable(first + " / " + o.err));
        if (onStderr) {
            // One line naming the fault, then the hint to --help; nothing on stdout.
            QCOMPARE(text.count(QLatin1Char('\n')), 2);
            QVERIFY2(text.section(QLatin1Char('\n'), 1, 1).contains(program + " --help"), qPrintable(text));
            QVERIFY(o.out.isEmpty());
        }
    }

    void serverVerbRunsOnTheStore() {
        QVERIFY(dir.isValid());
        const Outcome o = run(binary("schoolgems-server"), {"--data", dir.filePath("d"), "migrate"});
        QCOMPARE(o.code, 0);
        QVERIFY2(o.out.startsWith("schema version "), qPrintable(o.out + o.err));
        QVERIFY(QFile::exists(dir.filePath("d/schoolgems.sqlite")));
    }

    // The server's settings file: "option = value" lines, the command line winning over them.
    void serverSettingsFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine"); // of stdout when the code is 0, else of stderr
        QTest::newRow("data folder from the file") << QByteArray("# a comment\n\ndata = @/from-file\nquiet\n")
                                                   << QStringList{"migrate"} << 0 << "^schema version ";
        QTest::newRow("command line wins")
            << QByteArray("data = /nonexistent/dir/x\n") << QStringList{"--data", "@/from-args", "migrate"} << 0
            << "^schema version ";
        QTest::newRow("value of the wrong form") << QByteArray("https-port = many\n") << QStringList{"migrate"} << 2
                                                 << "^schoolgems-server: bad --https-port";
        QTest::newRow("unknown option") << QByteArray("colour = blue\n") << QStringList{} << 2
                                        << "^schoolgems-server: .*: Unknown option 'colour'";
        QTest::newRow("dashes") << QByteArray("--data = x\n") << QStringList{} << 2
                                << "^schoolgems-server: .*:1: expected \"option = value\"";
        QTest::newRow("no nesting") << QByteArray("settings = other.conf\n") << QStringList{} << 2
                                    << "^schoolgems-server: .*:1: expected";
        QTest::newRow("trusted proxies, one a line")
            << QByteArray("trusted-proxy = 127.0.0.1\ntrusted-proxy = ::1\ndata = @/from-file\n")
            << QStringList{"migrate"} << 0 << "^schema version ";
        QTest::newRow("a trusted proxy that is no address")
            << QByteArray("trusted-proxy = proxy.example\n") << QStringList{"migrate"} << 2
            << "^schoolgems-server: bad --trusted-proxy proxy.example";
        // The command line's list replaces the file's rather than adding to it.
        QTest::newRow("trusted proxies of the command line win")
            << QByteArray("trusted-proxy = proxy.example\n")
            << QStringList{"--trusted-proxy", "127.0.0.1", "--data", "@/from-args", "migrate"} << 0
            << "^schema version ";
    }
    void serverSettingsFile() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, firstLine);
        QTemporaryDir work;
        QFile f(work.filePath("server.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.replace('@', work.path().toUtf8()));
        f.close();
        for (QString& a : args)
            a.replace(QLatin1Char('@'), work.path());
        const Outcome o = run(binary("schoolgems-server"), QStringList{"--settings", f.fileName()} + args);
        QCOMPARE(o.code, code);
        const QString first = (code == 0 ? o.out : o.err).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QRegularExpression(firstLine).match(first).hasMatch(), qPrintable(first + " / " + o.err));
        if (code == 0) {
            const QString where = text.contains("from-file") ? "from-file" : "from-args";
            QVERIFY(QFile::exists(work.filePath(where + "/schoolgems.sqlite")));
        }
    }

    void readmeMatchesHelp_data() {
        QTest::addColumn<QString>("program");
        for (const char* p : {"schoolgems", "schoolgems-server", "schoolgems-tool"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void readmeMatchesHelp() {
        QFETCH(QString, program);
        QFile readme(QStringLiteral(SG_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        // The block follows a line "<!-- help: PROGRAM -->" and is fenced with ```.
        const auto m =
            QRegularExpression(
                QStringLiteral("<!-- help: %1 -->\\s*```text\\n(.*?)```").arg(QRegularExpression::escape(program)),
                QRegularExpression::DotMatchesEverythingOption)
                .match(text);
        QVERIFY2(m.hasMatch(), "README has the usage block");
        const Outcome o = run(binary(program), {"--help"});
        QCOMPARE(o.code, 0);
        QCOMPARE(words(m.captured(1)), words(o.out));
    }
};

QTEST_GUILESS_MAIN(TestCommandLines)
#include "test_command_lines.moc"
