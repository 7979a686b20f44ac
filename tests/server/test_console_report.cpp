// The awards report's figures: known awards on known days, read back from the console's real
// report page (its table) and its CSV, per class, grade, staff member and gem kind over a range.
#include "SchoolStart.h"
#include "ServerFixture.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QDate>
#include <QRegularExpression>

class TestConsoleReport : public QObject {
    Q_OBJECT
    ServerFixture s;
    QString cookie;

    // The report table's body rows, each cell's text without its phone label or markup.
    QList<QStringList> tableRows(const QByteArray& html) {
        const QString page = QString::fromUtf8(html);
        const auto table = QRegularExpression(QStringLiteral("<table id=\"report\"[^>]*>.*?<tbody>(.*?)</tbody>"),
                                              QRegularExpression::DotMatchesEverythingOption)
                               .match(page);
        if (!table.hasMatch()) return {};
        QList<QStringList> rows;
        static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression label(QStringLiteral("<span class=\"cell-label\"[^>]*>.*?</span></span>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
        for (auto r = row.globalMatch(table.captured(1)); r.hasNext();) {
            QStringList cells;
            for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();)
                cells << c.next().captured(1).remove(label).remove(tag).trimmed();
            rows << cells;
        }
        return rows;
    }

    HttpAnswer get(const QString& path) { return s.sendAs(path.toUtf8().constData(), nullptr, true, cookie); }

  private slots:
    void initTestCase() {
        s.demo = false;
        SG_START_SERVER(s);
        Db db(s.database());
        QVERIFY(
            startSchool(db, s.school(),
                        "amy,Amy Lam,林美美,student,Primary 4,4A,1,2,\nbob,Bob Ho,何寶寶,student,Primary 4,4B,1,1,\n"
                        "dan,Dan Ng,吳迪迪,student,Primary 5,5A,1,1,\n"
                        "mrwu,Wu Man,胡老師,staff,,,,1,\nmsli,Li Mei,李老師,staff,,,,2,\n"));
        auto id = [&db](const char* login) { return userIdOf(db, QString::fromLatin1(login)); };
        const QString wu = id("mrwu"), li = id("msli");
        struct A {
            const char* at;
            const char* student;
            Gems gems;
            const char* source;
            QString by;
        };
        // In the range 2026-03-01..2026-03-05, both ends whole days: three awards; the shop's
        // spending and a refund inside it are not awards; two awards fall just outside.
        const A awards[] = {
            {"2026-03-01 00:00:00", "amy", {3, 1, 0, 0, 0}, "reward", wu},
            {"2026-03-02 12:30:00", "bob", {0, 2, 0, 0, 1}, "batch", li},
            {"2026-03-05 23:59:59", "dan", {1, 0, 4, 0, 0}, "mission", wu},
            {"2026-03-03 09:00:00", "amy", {-2, 0, 0, 0, 0}, "shop", {}},
            {"2026-03-04 09:00:00", "amy", {1, 0, 0, 0, 0}, "refund", {}},
            {"2026-02-28 23:59:59", "amy", {5, 5, 5, 5, 5}, "reward", li},
            {"2026-03-06 00:00:00", "dan", {5, 5, 5, 5, 5}, "reward", wu},
        };
        Db::Transaction tx(db);
        for (const A& a : awards)
            awardGemsAt(db, QString::fromLatin1(a.at), id(a.student), a.gems, QStringLiteral("Report test"), {},
                        QString::fromLatin1(a.source), {}, {}, a.by.isEmpty() ? QVariant() : QVariant(a.by));
        tx.commit();
        cookie = s.sessionCookie(id("head"));
        QVERIFY(!cookie.isEmpty());
    }

    void figures_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QStringList>("expected"); // "group,g0,g1,g2,g3,g4,total" in the report's order
        QTest::newRow("class") << "class" << QStringList{"4A,3,1,0,0,0,4", "4B,0,2,0,0,1,3", "5A,1,0,4,0,0,5"};
        QTest::newRow("grade") << "grade" << QStringList{"Primary 4,3,3,0,0,1,7", "Primary 5,1,0,4,0,0,5"};
        QTest::newRow("staff") << "staff" << QStringList{"Li Mei,0,2,0,0,1,3", "Wu Man,4,1,4,0,0,9"};
    }
    void figures() {
        QFETCH(QString, by);
        QFETCH(QStringList, expected);
        const QString range = QStringLiteral("by=%1&from=2026-03-01&to=2026-03-05").arg(by);
        const HttpAnswer page = get(QStringLiteral("/admin/reports?") + range);
        QCOMPARE(page.status, 200);
        QStringList shown;
        for (const QStringList& row : tableRows(page.body))
            shown << row.join(QLatin1Char(','));
        QCOMPARE(shown, expected);

        const HttpAnswer csv = get(QStringLiteral("/admin/reports.csv?") + range);
        QCOMPARE(csv.status, 200);
        QVERIFY(csv.body.startsWith("\xEF\xBB\xBF"));
        QStringList lines = QString::fromUtf8(csv.body.mid(3)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The gem columns are named as the school names its kinds.
        Db db(s.database());
        QStringList kinds;
        for (const GemKind& k : gemKinds(db, s.school()))
            kinds << k.nameEn;
        QCOMPARE(lines.takeFirst(), by + QLatin1Char(',') + kinds.join(QLatin1Char(',')) + QStringLiteral(",total"));
        QCOMPARE(lines, expected);
    }

    // Per gem kind: one row per kind, named as the school names it, with the range's sum.
    void perKind() {
        Db db(s.database());
        const QList<GemKind> kinds = gemKinds(db, s.school());
        QCOMPARE(kinds.size(), 5);
        const qint64 sums[] = {4, 3, 4, 0, 1};
        QList<QStringList> expected;
        for (int i = 0; i < 5; ++i)
            expected << QStringList{kinds[i].nameEn + QLatin1Char(' ') + kinds[i].nameTc, QString::number(sums[i])};
        const HttpAnswer page = get(QStringLiteral("/admin/reports?by=kind&from=2026-03-01&to=2026-03-05"));
        QCOMPARE(page.status, 200);
        QCOMPARE(tableRows(page.body), expected);

        // Its CSV holds the same sums, a line per kind.
        const HttpAnswer csv = get(QStringLiteral("/admin/reports.csv?by=kind&from=2026-03-01&to=2026-03-05"));
        QCOMPARE(csv.status, 200);
        QStringList lines = QString::fromUtf8(csv.body.mid(3)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QStringLiteral("kind,total"));
        QStringList wanted;
        for (int i = 0; i < 5; ++i)
            wanted << kinds[i].nameEn + QLatin1Char(',') + QString::number(sums[i]);
        QCOMPARE(lines, wanted);
    }

    // Without a range every award counts; the shop and refunds still do not.
    void wholeTime() {
        const HttpAnswer page = get(QStringLiteral("/admin/reports?by=class"));
        QCOMPARE(page.status, 200);
        QStringList shown;
        for (const QStringList& row : tableRows(page.body))
            shown << row.join(QLatin1Char(','));
        QCOMPARE(shown, (QStringList{"4A,8,6,5,5,5,29", "4B,0,2,0,0,1,3", "5A,6,5,9,5,5,30"}));
    }

    // A reversal, made by the head, lowers the award it reverses: its giver's and its class's
    // totals, and names nobody else as a giver. (Last: it changes the figures above.)
    void aReversalLowersTheAwardItReverses() {
        Db db(s.database());
        const qint64 award = db.one("SELECT id FROM records WHERE source = 'batch'").value(0).toLongLong();
        QVERIFY(!store::reverseAward(db, s.school(), award, userIdOf(db, QStringLiteral("head")),
                                     QStringLiteral("given twice")));
        const QList<std::pair<const char*, QStringList>> cases = {
            {"staff", {"Li Mei,5,5,5,5,5,25", "Wu Man,9,6,9,5,5,34"}},
            {"class", {"4A,8,6,5,5,5,29", "4B,0,0,0,0,0,0", "5A,6,5,9,5,5,30"}},
        };
        for (const auto& [by, expected] : cases) {
            const HttpAnswer page = get(QStringLiteral("/admin/reports?by=") + QLatin1String(by));
            QCOMPARE(page.status, 200);
            QStringList shown;
            for (const QStringList& row : tableRows(page.body))
                shown << row.join(QLatin1Char(','));
            QCOMPARE(shown, expected);
        }
    }

    // The report is read from totals per day kept as awards are written; it must give what the
    // records themselves give, for every grouping and range: over awards of many days, givers
    // and sources, reversals by another member, a year end that moves classes and empties the
    // balances, and awards after it.
    void totalsGiveWhatTheRecordsGive() {
        Db db(s.database());
        auto id = [&db](const char* login) { return userIdOf(db, QString::fromLatin1(login)); };
        const QStringList students{id("amy"), id("bob"), id("dan")};
        const QVariant givers[] = {id("mrwu"), id("msli"), id("head"), QVariant()};
        const char* sources[] = {"reward", "batch", "mission", "kiosk", "shop", "refund", "scan"};
        auto seed = [&](int from, int count, const char* month) {
            Db::Transaction tx(db);
            for (int i = from; i < from + count; ++i) {
                const char* source = sources[i % 7];
                const qint64 n = QByteArray(source) == "shop" ? -1 : 1 + i % 3;
                awardGemsAt(db,
                            QStringLiteral("%1-%2 %3:00:00")
                                .arg(QLatin1String(month))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                .arg(8 + i % 9, 2, 10, QLatin1Char('0')),
                            students[i % 3], Gems{n, i % 2 ? n : 0, 1, 0, i % 5 ? 0 : n}, QStringLiteral("Seeded"), {},
                            QLatin1String(source), {}, {}, givers[i % 4]);
            }
            tx.commit();
        };
        seed(0, 120, "2026-04");
        seed(120, 60, "2026-05");
        // Reversals by the head of awards others gave.
        const QString head = id("head");
        const QList<Row> early = db.select("SELECT id FROM records WHERE title_en = 'Seeded' AND source IN ('reward', "
                                           "'batch') ORDER BY id LIMIT 4");
        QCOMPARE(early.size(), 4);
        for (const Row& r : early.mid(0, 3))
            QVERIFY(!store::reverseAward(db, s.school(), r[0].toLongLong(), head, QStringLiteral("wrong student")));
        const store::YearResult y =
            store::yearEnd(db, s.school(), store::proposedYearEnd(db, s.school()), true, false, head, true);
        QVERIFY(y.moved > 0);
        seed(180, 60, "2026-09");
        // An award from before the year end, reversed after it: still its old class's.
        QVERIFY(!store::reverseAward(db, s.school(), early[3][0].toLongLong(), head, QStringLiteral("late")));
        auto text = [](const QList<store::ReportRow>& rows) {
            QStringList out;
            for (const store::ReportRow& r : rows) {
                QStringList cells{r.group};
                for (qint64 g : r.gems)
                    cells << QString::number(g);
                out << cells.join(QLatin1Char(','));
            }
            return out;
        };
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QPair<QString, QString> ranges[] = {{{}, {}},
                                                  {QStringLiteral("2026-03-01"), QStringLiteral("2026-05-31")},
                                                  {QStringLiteral("2026-04-02"), QStringLiteral("2026-04-02")},
                                                  {QStringLiteral("2026-05-01"), {}},
                                                  {{}, QStringLiteral("2026-04-30")},
                                                  {today, today},
                                                  {QStringLiteral("2026-09-28"), today}};
        for (const char* by : {"class", "grade", "staff", "kind"})
            for (const auto& [from, to] : ranges) {
                const QStringList totals = text(store::awardReport(db, s.school(), QLatin1String(by), from, to));
                QCOMPARE(totals, text(store::awardReportFromRecords(db, s.school(), QLatin1String(by), from, to)));
                QVERIFY2(!totals.isEmpty(), by);
            }
    }
};

QTEST_GUILESS_MAIN(TestConsoleReport)
#include "test_console_report.moc"
