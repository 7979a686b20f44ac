// Upgrades keep the data: a store made by release 1.0 (the demo school, committed as an SQLite
// file and a PostgreSQL dump) opens with this server, migrates and shows the same accounts,
// balances, records and purchases; a store newer than this server is refused and left as it was.
#include "ServerFixture.h"
#include "seed/Seed.h"
#include "store/Db.h"
#include "store/Schema.h"

#include <QCryptographicHash>

namespace {
QString fixture(const char* name) {
    return QStringLiteral(SG_FIXTURES "/") + QLatin1String(name);
}

// What a user of the store would notice changing, one line per row; numbers as integers so both
// stores print them alike. Columns only: later steps may add tables and columns.
QStringList summary(const QString& where) {
    Db db(where);
    QStringList out;
    auto add = [&](const char* what, const char* sql) {
        for (const Row& r : db.select(sql)) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
                              ? v.toString()
                              : QString::number(v.toLongLong()));
            out << QLatin1String(what) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    };
    add("user", "SELECT id, school_id, user_name, pw_hash, identity, name_en, class_code, g0, g1, g2, g3, g4 FROM "
                "users ORDER BY id");
    add("records", "SELECT user_id, COUNT(*), SUM(g0), SUM(g1), SUM(g2), SUM(g3), SUM(g4) FROM records GROUP BY "
                   "user_id ORDER BY user_id");
    add("record", "SELECT id, user_id, title_en, at, source FROM records ORDER BY id");
    add("purchase", "SELECT id, product_id, user_id, alloc, at FROM purchases ORDER BY id");
    add("product", "SELECT id, name, price, stock FROM products ORDER BY id");
    add("plan", "SELECT id, user_id, plan_text, complete FROM plans ORDER BY id");
    return out;
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TestServerUpgrade : public QObject {
    Q_OBJECT

    // The 1.0 store in a fixture's place: the SQLite file copied into its data folder, or the
    // dump loaded into a fresh database. Returns where it is.
    static QString place(ServerFixture& f) {
        if (!ServerFixture::onPostgres()) {
            const QString to = f.database();
            if (!QFile::copy(fixture("store-1.0.sqlite"), to)) return {};
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return to;
        }
        const QString where = f.makePostgresDatabase();
        QFile dump(fixture("store-1.0-postgresql.sql"));
        if (!dump.open(QIODevice::ReadOnly)) return {};
        QByteArray script;
        // The dump's psql commands (\restrict and the like) are not SQL.
        for (const QByteArray& line : dump.readAll().split('\n'))
            if (!line.startsWith('\\')) script += line + '\n';
        Db loader(where); // its own connections: the dump empties their search path
        loader.exec(script.constData());
        f.store = where;
        return where;
    }

    static std::optional<QString> startWithoutSeed(ServerFixture& f) {
        ServerOptions o;
        o.database = f.store;
        o.httpsPort = 0;
        o.dataDir = f.dir.path();
        o.settings = Deployment::compiledIn();
        f.server = std::make_unique<SchoolServer>(o);
        return f.server->start();
    }

  private slots:
    void initTestCase() {
        if (const QString why = ServerFixture::unavailable(); !why.isEmpty()) QSKIP(qPrintable(why));
        serverlog::setEnabled(false);
    }

    void release10StoreKeepsItsData() {
        ServerFixture f;
        const QString where = place(f);
        QVERIFY(!where.isEmpty());
        const QStringList before = summary(where);
        QVERIFY(before.size() > 200); // 65 accounts, their records and purchases
        QVERIFY(before.contains(QStringLiteral("purchase:1|10|30001|{8,0,0,0,0}|2026-12-22 10:00:00")));

        const auto err = startWithoutSeed(f);
        QVERIFY2(!err, err ? qPrintable(*err) : "");
        QCOMPARE(summary(where), before);
        {
            Db db(where);
            QCOMPARE(schemaVersion(db), latestSchemaVersion());
        }
        // And as the app sees it: the demo password still signs in, the balance is the stored one.
        const auto [answer, cookie] = f.login(QStringLiteral("student01"), QString::fromLatin1(kDemoPassword));
        QVERIFY(answer["success"].asBool());
        const Row stored = Db(where).one("SELECT g0, g1, g2, g3, g4 FROM users WHERE user_name = 'student01'");
        QList<int> expected;
        for (const QVariant& v : stored)
            expected << v.toInt();
        QCOMPARE(f.gems(QStringLiteral("30001")), expected);
    }

    void newerStoreRefusedUntouched() {
        ServerFixture f;
        const QString where = place(f);
        QVERIFY(!where.isEmpty());
        {
            Db db(where);
            createSchema(db);
            db.run("INSERT INTO schema_version (version) VALUES (?1)", {latestSchemaVersion() + 1});
        }
        const QStringList before = summary(where);
        const QStringList versions = [&] {
            QStringList v;
            for (const Row& r : Db(where).select("SELECT version FROM schema_version ORDER BY version"))
                v << r[0].toString();
            return v;
        }();
        const QByteArray hash = ServerFixture::onPostgres() ? QByteArray() : fileHash(where);

        const auto err = startWithoutSeed(f);
        QVERIFY(err);
        QVERIFY2(err->contains(QStringLiteral("schema version %1 is newer than this server's %2")
                                   .arg(latestSchemaVersion() + 1)
                                   .arg(latestSchemaVersion())),
                 qPrintable(*err));
        f.server.reset();
        QCOMPARE(summary(where), before);
        QStringList after;
        for (const Row& r : Db(where).select("SELECT version FROM schema_version ORDER BY version"))
            after << r[0].toString();
        QCOMPARE(after, versions);
        if (!ServerFixture::onPostgres()) QCOMPARE(fileHash(where), hash);
    }
};

QTEST_GUILESS_MAIN(TestServerUpgrade)
#include "test_server_upgrade.moc"
