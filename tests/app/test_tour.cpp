// The screen tour run as a user would run it, against the demo school served in this process:
// every stop reached, a picture and a dump per stop, the server's own name and counts on the
// student home, a name for every control, and no personal data in the default log.

#include "EndpointTable.h"
#include "test_tour_env.h"

using namespace tour_test;

class TestTour : public TourFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { setUpOnce(); }

    // Settings that would send the login in the clear stop the app at start, with the key named.
    void cleartextSettingsStopTheApp() {
        QFile in(configFile);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
        o.insert(QStringLiteral("server_base_plain"), QStringLiteral("http://127.0.0.1:8080"));
        QFile out(work.filePath(QStringLiteral("cleartext.json")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(o).toJson());
        out.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SG_APP_BINARY),
                {QStringLiteral("--self-test"), QStringLiteral("--config"), out.fileName()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        const QString log = QString::fromUtf8(p.readAll());
        QVERIFY2(log.contains(QLatin1String("\"server_base_plain\" must be an https:// address")), qPrintable(log));
    }

    void studentTour() {
        const QString dir = work.filePath(QStringLiteral("student"));
        const TourResult r = tour(QStringLiteral("student"));
        checkStops(dir, r, 2);
        checkContrast(dir, r);
        QCOMPARE(r.summary[QStringLiteral("account_role")].toString(), QStringLiteral("student"));
        QVERIFY(QDir(dir).exists(QStringLiteral("540x960")) && QDir(dir).exists(QStringLiteral("768x1024")));
        checkAccessibleNames(dir, r);

        // The home shows the server's own name and counts for this student.
        const JsonNode login = server.call(
            endpointPath(Endpoint::Login),
            server.form({{"user_name", QStringLiteral("student01")}, {"user_password", QStringLiteral("gems-demo")}}),
            true);
        const QString userId = login["result"]["user_id"].asText();
        const QString name = login["result"]["name"]["en"].asText();
        QVERIFY(!userId.isEmpty() && !name.isEmpty());
        const QJsonObject home = stopDump(dir, r.summary, QStringLiteral("RA3_Main"));
        const QStringList names = shownTexts(home, QStringLiteral("Name_Text"));
        QCOMPARE(names.size(), 1);
        QVERIFY2(names[0].contains(name), qPrintable(names[0]));
        QStringList counts;
        for (int n : server.gems(userId))
            counts << QString::number(n);
        QCOMPARE(counts.size(), 5);
        QCOMPARE(shownTexts(home, QStringLiteral("Gem_Count")), counts);

        // With logging at its default, nothing personal and no answer reaches the log.
        const QStringList own = appLines(r.log);
        QVERIFY(own.size() > 20);
        QVERIFY2(linesWithToken(own, name).isEmpty(), qPrintable(linesWithToken(own, name).join('\n')));
        QVERIFY2(linesWithToken(own, userId).isEmpty(), qPrintable(linesWithToken(own, userId).join('\n')));
        QVERIFY(!r.log.contains(QStringLiteral("gems-demo")));
        QVERIFY(!r.log.contains(QStringLiteral("\"success\"")));
        // And it says little else: the screens opened and a few lines of the app's own, none of
        // the browser engine's (its settings, its certificate complaints, each line led by ids).
        QStringList notices;
        for (const QString& line : own)
            if (!line.startsWith(QLatin1String("tour: ")) &&
                !line.startsWith(QLatin1String("schoolgems.ui: open screen ")))
                notices << line;
        QVERIFY2(notices.size() <= 12, qPrintable(notices.join('\n')));
        QVERIFY(!r.log.contains(QStringLiteral("qt.webenginecontext")));
        static const QRegularExpression engineLine(QStringLiteral("^\\[\\d+:\\d+:"),
                                                   QRegularExpression::MultilineOption);
        QVERIFY2(!engineLine.match(r.log).hasMatch(), qPrintable(engineLine.match(r.log).captured()));
    }

    void staffTour() {
        const QString dir = work.filePath(QStringLiteral("staff"));
        const TourResult r = tour(QStringLiteral("staff"));
        checkStops(dir, r, 1);
        QCOMPARE(r.summary[QStringLiteral("account_role")].toString(), QStringLiteral("staff"));
        checkContrast(dir, r);
        QVERIFY(!stopDump(dir, r.summary, QStringLiteral("RAA1_Main")).isEmpty());
        checkAccessibleNames(dir, r);
        // The kiosk kept a scan while the network was down, and asked before leaving with it.
        QJsonObject kept, waiting;
        for (const QJsonValue& v : r.summary[QStringLiteral("stops")].toArray()) {
            const QString stop = v.toObject()[QStringLiteral("stop")].toString();
            const QString json = QDir(dir).filePath(v.toObject()[QStringLiteral("json")].toString());
            if (stop == QLatin1String("scan kept")) kept = readJson(json);
            if (stop == QLatin1String("scans waiting")) waiting = readJson(json);
        }
        QCOMPARE(shownTexts(kept, QStringLiteral("FailMessage")),
                 QStringList{QStringLiteral("Saved, it will be sent when the network is back")});
        QCOMPARE(shownTexts(kept, QStringLiteral("KioskWaiting")),
                 QStringList{QStringLiteral("1 scans waiting to be sent")});
        QCOMPARE(shownTexts(waiting, QStringLiteral("LeaveTitle")),
                 QStringList{
                     QStringLiteral("1 scans are still waiting to be sent. Keep waiting, or leave them for later?")});
    }

    // The Chinese column of the text table is reachable from the command line.
    void chineseTour() {
        const QString dir = work.filePath(QStringLiteral("chinese"));
        const TourResult r = tour(QStringLiteral("chinese"));
        checkStops(dir, r, 2);
        QCOMPARE(r.summary[QStringLiteral("language")].toString(), QStringLiteral("Ch_Zh"));
        checkContrast(dir, r);
        QJsonObject dialog;
        for (const QJsonValue& v : r.summary[QStringLiteral("stops")].toArray())
            if (v.toObject()[QStringLiteral("stop")].toString() == QLatin1String("dialog"))
                dialog = readJson(QDir(dir).filePath(v.toObject()[QStringLiteral("json")].toString()));
        QVERIFY(shownTexts(dialog, QStringLiteral("message_text")).contains(QStringLiteral("所有密碼不能為空白")));
    }

    // Every shape the tours took: each text outside a scrolling view lies on the canvas; in the
    // wide window no text is cut short that is whole at 768x1024, and a dialog or the menu dims
    // the bars beside the screen too.
    void wholeInEveryShape_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("canvasHeight");
        QTest::newRow("phone 540x960") << QStringLiteral("student") << QStringLiteral("540x960") << 1920;
        QTest::newRow("tablet 768x1024") << QStringLiteral("student") << QStringLiteral("768x1024") << 1440;
        QTest::newRow("wide 1024x768") << QStringLiteral("chinese") << QStringLiteral("1024x768") << 1440;
        QTest::newRow("wide 1920x1080") << QStringLiteral("chinese") << QStringLiteral("1920x1080") << 1440;
    }
    void wholeInEveryShape() {
        QFETCH(QString, dir);
        QFETCH(QString, size);
        QFETCH(int, canvasHeight);
        // (screen, element path, text) of the texts whole at 768x1024.
        QSet<QString> wholeOnTablet;
        const auto key = [](const QJsonObject& dump, const QJsonObject& t) {
            return dump[QStringLiteral("screen")].toString() + QLatin1Char('|') +
                   dump[QStringLiteral("stop")].toString() + QLatin1Char('|') + t[QStringLiteral("path")].toString() +
                   QLatin1Char('|') + t[QStringLiteral("text")].toString();
        };
        const auto dumps = [&](const QString& d, const QString& s) {
            QList<QJsonObject> out;
            QDirIterator it(work.filePath(d + QLatin1Char('/') + s), {QStringLiteral("*.json")});
            while (it.hasNext()) {
                const QString file = it.next();
                QJsonObject dump = readJson(file);
                dump[QStringLiteral("png")] = file.chopped(5) + QStringLiteral(".png");
                out << dump;
            }
            return out;
        };
        for (const QJsonObject& dump : dumps(QStringLiteral("student"), QStringLiteral("768x1024")))
            for (const QJsonValue& tv : dump[QStringLiteral("texts")].toArray())
                if (!tv.toObject()[QStringLiteral("cut")].toBool()) wholeOnTablet << key(dump, tv.toObject());
        QVERIFY(!wholeOnTablet.isEmpty());
        const QList<QJsonObject> here = dumps(dir, size);
        QVERIFY(here.size() > 10);
        const bool wide = size.startsWith(QLatin1String("1024")) || size.startsWith(QLatin1String("1920"));
        int dimmed = 0;
        for (const QJsonObject& dump : here) {
            // Beside the screen of a wide window: the page colour, dimmed with the screen when a
            // dialog or the menu is open.
            const QString stop = dump[QStringLiteral("stop")].toString();
            if (wide && (stop.isEmpty() || stop == QLatin1String("dialog") || stop == QLatin1String("menu"))) {
                const QImage png(dump[QStringLiteral("png")].toString());
                QVERIFY(!png.isNull());
                const QColor side = png.pixelColor(4, png.height() / 2);
                const QColor page(0xFB, 0xF7, 0xF0);
                if (stop.isEmpty()) {
                    QCOMPARE(side, page);
                } else {
                    QVERIFY2(side.lightness() < page.lightness() - 40,
                             qPrintable(dump[QStringLiteral("png")].toString()));
                    ++dimmed;
                }
            }
            for (const QJsonValue& tv : dump[QStringLiteral("texts")].toArray()) {
                const QJsonObject t = tv.toObject();
                const QJsonArray r = t[QStringLiteral("rect")].toArray();
                const QRectF rect(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble());
                const QString where = dump[QStringLiteral("screen")].toString() + QLatin1Char(' ') +
                                      t[QStringLiteral("path")].toString() + QStringLiteral(" \"") +
                                      t[QStringLiteral("text")].toString() + QLatin1Char('"');
                if (!t[QStringLiteral("scrolled")].toBool())
                    QVERIFY2(QRectF(-1, -1, 1082, canvasHeight + 2).contains(rect), qPrintable(where));
                if (wide)
                    QVERIFY2(!t[QStringLiteral("cut")].toBool() || !wholeOnTablet.contains(key(dump, t)),
                             qPrintable(where + QStringLiteral(" is cut")));
            }
        }
        if (wide) QVERIFY(dimmed >= 2);
    }

    void refusesBadArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no account") << QStringList{QStringLiteral("--tour"), work.filePath(QStringLiteral("x"))};
        QTest::newRow("bad language") << QStringList{QStringLiteral("--language"), QStringLiteral("Fr"),
                                                     QStringLiteral("--self-test")};
        QTest::newRow("bad size") << QStringList{QStringLiteral("--size"), QStringLiteral("wide"),
                                                 QStringLiteral("--self-test")};
    }
    void refusesBadArguments() {
        QFETCH(QStringList, args);
        QProcess p;
        p.start(QStringLiteral(SG_APP_BINARY), args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestTour)
#include "test_tour.moc"
