// What the school holds about one student, read back from its archive, and leavers' names
// forgotten: nothing of them left in any table or in the store's file, every total unchanged.
#include "test_server_admin_env.h"

#include "admin/StudentArchive.h"
#include "store/StorePrivacy.h"

#include <zip.h>

namespace {
// Each file of a zip archive by name.
QMap<QString, QByteArray> unzip(const QByteArray& bytes) {
    QMap<QString, QByteArray> out;
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &e);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &e) : nullptr;
    if (!z) {
        if (src) zip_source_free(src);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(z);
    return out;
}

QList<QStringList> rowsOf(const QByteArray& csv) {
    QList<QStringList> out;
    QString text = QString::fromUtf8(csv);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.append(line.split(QLatin1Char(','))); // the fields checked below hold no commas
    return out;
}
} // namespace

class TestServerPrivacy : public QObject, public AdminEnv {
    Q_OBJECT

    QString everyRowAsText() {
        QString all;
        const char* tables = db->kind() == Db::Kind::Postgres
                                 ? "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"
                                 : "SELECT name FROM sqlite_master WHERE type = 'table'";
        for (const Row& t : db->select(tables)) {
            const QByteArray sql = "SELECT * FROM " + t[0].toString().toUtf8();
            for (const Row& r : db->select(sql.constData()))
                for (const QVariant& v : r)
                    all += v.toString() + QLatin1Char('\n');
        }
        return all;
    }

  private slots:
    void initTestCase() {
        s.demo = true;
        SG_START_SERVER(s);
        openStore();
        verb->secrets = QStringList{QStringLiteral("head-password-1")};
        QCOMPARE((*verb)({"admin", "add", "head"}), 0);
        passwords.insert(QStringLiteral("head"), QStringLiteral("head-password-1"));
        passwords.insert(QStringLiteral("teacher01"), QStringLiteral("gems-demo"));
    }

    // The notice is the school's, for anyone to read, and every page links to it.
    void privacyNotice() {
        const Browser nobody{s, {}, {}};
        HttpAnswer a = nobody.get("/privacy");
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("id=\"privacy-link\"") && a.body.contains("family"));
        const Browser head = browserOf(QStringLiteral("head"));
        QCOMPARE(browserOf(QStringLiteral("teacher01")).get("/admin/privacy").status, 403);
        QVERIFY(head.get("/admin/").body.contains("id=\"privacy-link\""));
        QCOMPARE(head.post("/admin/privacy",
                           {{"notice_en", "We keep <little>.\n\nAsk us."}, {"notice_tc", "我們只保存少量資料。"}})
                     .status,
                 200);
        a = nobody.get("/privacy");
        QVERIFY2(a.body.contains("<p>We keep &lt;little&gt;.</p>") && a.body.contains("<p>Ask us.</p>"),
                 a.body.constData());
        QVERIFY(a.body.contains("我們只保存少量資料。"));
        // The archive from the console, as the verb makes it.
        const auto r =
            head.client()->Post("/admin/privacy/student.zip", head.headers(),
                                httplib::Params{{"login", "student02"}, {"csrf", head.csrf().toStdString()}});
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(QString::fromStdString(r->get_header_value("Content-Type")), QStringLiteral("application/zip"));
        QVERIFY(unzip(QByteArray::fromStdString(r->body)).contains(QStringLiteral("records.csv")));
        QCOMPARE(head.post("/admin/privacy/student.zip", {{"login", "teacher01"}}).status, 404);
    }

    void archiveHoldsWhatTheStoreHolds() {
        const QString id = idOf(QStringLiteral("student05"));
        // Something of every kind: a plan and a handed-over order beside the demo's records.
        db->run("INSERT INTO plans (user_id, plan_text, complete, created) VALUES (?1, 'Read ten books', 0, "
                "'2026-10-01')",
                {id});
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("privacy-out"));
        QDir().mkpath(dir);
        const QString file = dir + QStringLiteral("/s05.zip");
        QCOMPARE((*verb)({"export", "student", "student05", "--out", file}), 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QMap<QString, QByteArray> files = unzip(f.readAll());
        for (const char* name : {"README.txt", "account.csv", "records.csv", "purchases.csv", "order_events.csv",
                                 "plans.csv", "kiosk_scans.csv", "audit.csv"})
            QVERIFY2(files.contains(QLatin1String(name)), name);
        QVERIFY(files["records.csv"].startsWith("\xEF\xBB\xBF"));
        QVERIFY(files["README.txt"].contains("student05") && QString::fromUtf8(files["README.txt"]).contains("學校"));

        const Row u = db->one("SELECT name_en, name_tc, g0, g1, g2, g3, g4 FROM users WHERE id = ?1", {id});
        const QList<QStringList> account = rowsOf(files["account.csv"]);
        QCOMPARE(account.size(), 2);
        QCOMPARE(account[1][2], u[0].toString());
        QCOMPARE(account[1][3], u[1].toString());
        // The records, row for row, add up to what the store holds.
        const QList<QStringList> records = rowsOf(files["records.csv"]);
        QCOMPARE(records.size() - 1, db->one("SELECT COUNT(*) FROM records WHERE user_id = ?1", {id})[0].toInt());
        qint64 sum[5] = {};
        for (const QStringList& r : records.mid(1))
            for (int k = 0; k < 5; ++k)
                sum[k] += r[4 + k].toLongLong();
        const Row stored =
            db->one("SELECT SUM(g0), SUM(g1), SUM(g2), SUM(g3), SUM(g4) FROM records WHERE user_id = ?1", {id});
        for (int k = 0; k < 5; ++k)
            QCOMPARE(sum[k], stored[k].toLongLong());
        QCOMPARE(rowsOf(files["plans.csv"]).size(), 2);
        QCOMPARE(rowsOf(files["plans.csv"])[1][2], QStringLiteral("Read ten books"));
        QCOMPARE(rowsOf(files["purchases.csv"]).size() - 1,
                 db->one("SELECT COUNT(*) FROM purchases WHERE user_id = ?1", {id})[0].toInt());
        // Only this student's: another student's name is nowhere in it.
        const QString other = db->one("SELECT name_en FROM users WHERE user_name = 'student06'")[0].toString();
        for (const QByteArray& data : files)
            QVERIFY(!QString::fromUtf8(data).contains(other));
        auditHolds({"export student"});
        QCOMPARE((*verb)({"export", "student", "teacher01", "--out", file}), 1);
    }

    void leaversForgotten() {
        // A year end sends the top grade off; their names go, what they were given stays.
        QCOMPARE((*verb)({"year-end", "--map", "4A=5A,4B=5B,5A=6A,5B=6B,6A=,6B="}), 0);
        const QList<Row> leavers = db->select(
            "SELECT id, user_name, name_en, name_tc FROM users WHERE disabled <> 0 AND identity > 2 ORDER BY id");
        QCOMPARE(leavers.size(), 20);
        const QString card = store::issueCard(*db, s.school(), leavers[0][0].toString(), QStringLiteral("test"));
        QVERIFY(!card.isEmpty());
        auto reports = [&] {
            QStringList out;
            for (const char* by : {"class", "staff", "kind"})
                for (const store::ReportRow& r : store::awardReport(*db, s.school(), QLatin1String(by), {}, {}))
                    out << QStringLiteral("%1 %2 %3").arg(QLatin1String(by), r.group).arg(r.total());
            return out;
        };
        const QStringList before = reports();
        const qint64 total = db->one("SELECT SUM(g0 + g1 + g2 + g3 + g4) FROM records")[0].toLongLong();
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);

        QCOMPARE((*verb)({"purge-leavers", "--left-before", QDate::currentDate().toString(Qt::ISODate)}), 0);
        QVERIFY2(verb->outText.contains("0 leavers"), qPrintable(verb->outText)); // they left today, not before
        QCOMPARE((*verb)({"purge-leavers", "--left-before", tomorrow, "--dry-run"}), 0);
        QVERIFY2(verb->outText.contains("20 leavers"), qPrintable(verb->outText));
        QVERIFY(everyRowAsText().contains(leavers[0][2].toString()));
        QCOMPARE((*verb)({"purge-leavers", "--left-before", "yesterday"}), 2);

        // The console lists them first and goes on only with their number typed back.
        const Browser head = browserOf(QStringLiteral("head"));
        HttpAnswer a = head.post("/admin/privacy/purge", {{"left_before", tomorrow.toStdString()}});
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("Type 20 to confirm"));
        QVERIFY(a.body.contains(leavers[0][0].toByteArray() + " (left "));
        QCOMPARE(head.post("/admin/privacy/purge", {{"left_before", tomorrow.toStdString()}, {"confirm", "19"}}).status,
                 400);
        QVERIFY(everyRowAsText().contains(leavers[0][2].toString()));
        a = head.post("/admin/privacy/purge", {{"left_before", tomorrow.toStdString()}, {"confirm", "20"}});
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.contains("20 leavers&apos; names forgotten"), a.body.constData());
        const QString all = everyRowAsText();
        QByteArray file;
        if (db->kind() == Db::Kind::Sqlite)
            for (const QString& part : {QString(), QStringLiteral("-wal")}) {
                QFile f(s.database() + part);
                if (f.open(QIODevice::ReadOnly)) file += f.readAll();
            }
        if (db->kind() == Db::Kind::Sqlite) // the file is read: a student still there is found in it
            QVERIFY(file.contains(db->one("SELECT name_en FROM users WHERE user_name = 'student01'")[0].toByteArray()));
        for (const Row& l : leavers)
            for (int i = 1; i < 4; ++i) {
                const QString v = l[i].toString();
                QVERIFY2(!all.contains(v), qPrintable(v));
                QVERIFY2(!file.contains(v.toUtf8()), qPrintable(v));
            }
        QCOMPARE(reports(), before);
        QCOMPARE(db->one("SELECT SUM(g0 + g1 + g2 + g3 + g4) FROM records")[0].toLongLong(), total);
        QVERIFY(!findStudentByCode(*db, s.school(), card));
        QCOMPARE(db->one("SELECT COUNT(*) FROM users WHERE name_en = 'Former student'")[0].toInt(), 20);
        // Done once: a second run finds no one.
        QCOMPARE((*verb)({"purge-leavers", "--left-before", tomorrow}), 0);
        QVERIFY2(verb->outText.contains("0 leavers"), qPrintable(verb->outText));
        auditHolds({"purge leavers", "school year ended"});
    }
};

QTEST_GUILESS_MAIN(TestServerPrivacy)
#include "test_server_privacy.moc"
