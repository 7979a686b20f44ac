#pragma once
// What the tour test checks a tour by: the app run as a user would run it against the demo school
// served in this process, and the checks of its stops, contrast and accessible names.

#include "../server/ServerFixture.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace tour_test {
inline double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
inline double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TourResult {
    int exitCode = -1;
    QString log;
    QJsonObject summary;
};

inline QJsonObject readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Finds the dump of the first stop on `screen` with no inner stop name.
inline QJsonObject stopDump(const QString& dir, const QJsonObject& summary, const QString& screen) {
    for (const QJsonValue& v : summary[QStringLiteral("stops")].toArray()) {
        const QJsonObject s = v.toObject();
        if (s[QStringLiteral("screen")].toString() == screen && s[QStringLiteral("stop")].toString().isEmpty())
            return readJson(QDir(dir).filePath(s[QStringLiteral("json")].toString()));
    }
    return {};
}

// The app's own lines of a log: its categories' and the tour's, not what Qt and the browser
// engine write beside them (the engine's lines start with its process and thread ids).
inline QStringList appLines(const QString& log) {
    QStringList out;
    for (const QString& line : log.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("schoolgems.")) || line.startsWith(QLatin1String("tour: "))) out << line;
    return out;
}
// The lines holding `token` whole, not inside a longer word or number.
inline QStringList linesWithToken(const QStringList& lines, const QString& token) {
    const QRegularExpression whole(QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(token) +
                                   QStringLiteral("(?![\\p{L}\\p{N}])"));
    QStringList out;
    for (const QString& line : lines)
        if (whole.match(line).hasMatch()) out << line;
    return out;
}

inline QStringList shownTexts(const QJsonObject& dump, const QString& leaf) {
    QStringList out;
    for (const QJsonValue& v : dump[QStringLiteral("elements")].toArray()) {
        const QJsonObject e = v.toObject();
        if (e[QStringLiteral("shown")].toBool() &&
            e[QStringLiteral("path")].toString().endsWith(QLatin1Char('/') + leaf))
            out << e[QStringLiteral("text")].toString();
    }
    return out;
}
} // namespace tour_test

namespace tour_test {

class TourFixture : public QObject {
  protected:
    ServerFixture server;
    QTemporaryDir work;
    QString configFile;

    // The tours run side by side, each into work/<name>: a tour mostly waits on its screens,
    // and one after another they were the longest test of the suite.
    std::map<QString, std::unique_ptr<QProcess>> tours;

    void startTour(const QString& name, const QString& account, const QStringList& extra = {},
                   const QString& config = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The default log is what is under test, in Qt's own line format.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        env.insert(QStringLiteral("SCHOOLGEMS_CREDENTIALS"), QStringLiteral("file"));
        p->setProcessEnvironment(env);
        // Into a file: a pipe nobody reads while another tour is awaited would stall this one.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(work.filePath(name + QStringLiteral(".log")));
        p->start(QStringLiteral(SG_APP_BINARY),
                 QStringList{QStringLiteral("--tour"), work.filePath(name), QStringLiteral("--account"), account,
                             QStringLiteral("--password"), QStringLiteral("gems-demo"), QStringLiteral("--config"),
                             config.isEmpty() ? configFile : config} +
                     extra);
        tours[name] = std::move(p);
    }

    TourResult tour(const QString& name) {
        TourResult r;
        const auto it = tours.find(name);
        if (it == tours.end()) return r;
        QProcess& p = *it->second;
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QFile log(work.filePath(name + QStringLiteral(".log")));
        if (log.open(QIODevice::ReadOnly)) r.log = QString::fromUtf8(log.readAll());
        r.summary = readJson(QDir(work.filePath(name)).filePath(QStringLiteral("tour.json")));
        return r;
    }

    // Every stop reached, with its picture and its dump on disc.
    void checkStops(const QString& dir, const TourResult& r, int sizes) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.log.right(2000)));
        const QJsonArray stops = r.summary[QStringLiteral("stops")].toArray();
        QVERIFY(stops.size() >= 6 * sizes);
        QCOMPARE(r.summary[QStringLiteral("failures")].toInt(), 0);
        for (const QJsonValue& v : stops) {
            const QJsonObject s = v.toObject();
            QVERIFY2(s[QStringLiteral("reached")].toBool(), qPrintable(s[QStringLiteral("error")].toString()));
            QImage png(QDir(dir).filePath(s[QStringLiteral("png")].toString()));
            QVERIFY2(!png.isNull(), qPrintable(s[QStringLiteral("png")].toString()));
            QVERIFY(!readJson(QDir(dir).filePath(s[QStringLiteral("json")].toString()))[QStringLiteral("elements")]
                         .toArray()
                         .isEmpty());
        }
        QVERIFY(QFile::exists(QDir(dir).filePath(QStringLiteral("index.html"))));
    }

    // Every control the tour saw has a name a screen reader can say.
    void checkAccessibleNames(const QString& dir, const TourResult& r) {
        int controls = 0;
        for (const QJsonValue& v : r.summary[QStringLiteral("stops")].toArray()) {
            const QJsonObject dump = readJson(QDir(dir).filePath(v.toObject()[QStringLiteral("json")].toString()));
            for (const QJsonValue& ev : dump[QStringLiteral("elements")].toArray()) {
                const QJsonObject e = ev.toObject();
                if (!e[QStringLiteral("interactive")].toBool()) continue;
                ++controls;
                QVERIFY2(!e[QStringLiteral("accessible_name")].toString().trimmed().isEmpty(),
                         qPrintable(dump[QStringLiteral("screen")].toString() + QLatin1Char(' ') +
                                    e[QStringLiteral("path")].toString()));
            }
        }
        QVERIFY(controls > 10);
    }

    // Every text a stop shows, unless something is drawn over it, reaches 4.5:1 against what is
    // behind it (3:1 when large). The empty plan's grey is the one colour the app is given.
    void checkContrast(const QString& dir, const TourResult& r) {
        int texts = 0;
        for (const QJsonValue& v : r.summary[QStringLiteral("stops")].toArray()) {
            const QJsonObject dump = readJson(QDir(dir).filePath(v.toObject()[QStringLiteral("json")].toString()));
            for (const QJsonValue& tv : dump[QStringLiteral("texts")].toArray()) {
                const QJsonObject t = tv.toObject();
                // The list of texts shown holds no password typed into a field.
                QVERIFY(!t[QStringLiteral("text")].toString().contains(QLatin1String("gems-demo")));
                if (t[QStringLiteral("covered")].toBool()) continue;
                const QColor fg(t[QStringLiteral("text_color")].toString());
                const QColor bg(t[QStringLiteral("background_color")].toString());
                QVERIFY(fg.isValid() && bg.isValid());
                const QString path = t[QStringLiteral("path")].toString();
                if (path.endsWith(QLatin1String("/MyPlan_Text")) && fg.red() == fg.green() && fg.green() == fg.blue())
                    continue;
                ++texts;
                const double need = t[QStringLiteral("large_text")].toBool() ? 3.0 : 4.5;
                QVERIFY2(contrast(fg, bg) >= need,
                         qPrintable(QStringLiteral("%1 %2 \"%3\": %4 on %5, %6:1")
                                        .arg(dump[QStringLiteral("screen")].toString(), path,
                                             t[QStringLiteral("text")].toString(), fg.name(), bg.name())
                                        .arg(contrast(fg, bg), 0, 'f', 2)));
            }
        }
        QVERIFY(texts > 100);
    }

    void setUpOnce() {
        QVERIFY(work.isValid());
        QVERIFY(server.start());
        configFile = server.server->clientConfigFile();
        QVERIFY(QFile::exists(configFile));
        startTour(QStringLiteral("student"), QStringLiteral("student01"));
        // Staff with a kiosk that keeps scans while the network is down: the kiosk's extra stops.
        QJsonObject keeping = readJson(configFile);
        keeping.insert(QStringLiteral("kiosk_offline_queue"), true);
        const QString keepingFile = work.filePath(QStringLiteral("client-keeping.json"));
        QFile out(keepingFile);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(keeping).toJson()) > 0);
        out.close();
        startTour(QStringLiteral("staff"), QStringLiteral("teacher01"),
                  {QStringLiteral("--size"), QStringLiteral("540x960")}, keepingFile);
        startTour(QStringLiteral("chinese"), QStringLiteral("student02"),
                  {QStringLiteral("--size"), QStringLiteral("1024x768"), QStringLiteral("--size"),
                   QStringLiteral("1920x1080"), QStringLiteral("--language"), QStringLiteral("Ch_Zh")});
    }
};
} // namespace tour_test
