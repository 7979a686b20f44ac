// A school with no missions and no products yet: the tag and type lists are empty, not refused,
// and only the lists themselves report their fixed "nothing here" reasons.
#include "EndpointTable.h"
#include "ServerFixture.h"
#include "store/Db.h"

#include <QDir>

class TestServerEmpty : public QObject {
    Q_OBJECT
    ServerFixture s;

  private slots:
    void initTestCase() {
        SG_START_SERVER(s);
        Db db(s.database());
        // The demo's purchases go too; the store keeps purchases, so its guard is lifted first.
        db.exec(ServerFixture::onPostgres() ? "DROP TRIGGER purchases_kept ON purchases"
                                            : "DROP TRIGGER purchases_kept_delete");
        db.exec("DELETE FROM task_levels; DELETE FROM tasks; DELETE FROM purchases; DELETE FROM products;"
                "DELETE FROM product_types;");
    }

    void emptyLists_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("reason");
        QTest::newRow("mission tags") << QByteArray(endpointPath(Endpoint::TaskType)) << ""
                                      << "" << true << "";
        QTest::newRow("missions") << QByteArray(endpointPath(Endpoint::Tasks)) << "mission_tag"
                                  << "All" << false << "No tasks available";
        QTest::newRow("product types") << QByteArray(endpointPath(Endpoint::ProductType)) << ""
                                       << "" << true << "";
        QTest::newRow("products") << QByteArray(endpointPath(Endpoint::Shop)) << "type"
                                  << "coupon" << false << "No Items Available";
        QTest::newRow("products of no type") << QByteArray(endpointPath(Endpoint::Shop)) << "type"
                                             << "" << false << "No Items Available";
    }
    void emptyLists() {
        QFETCH(QByteArray, path);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, success);
        QFETCH(QString, reason);
        CatForm f = s.form({{"user_id", "30001"}});
        if (!field.isEmpty()) f.AddField(field, value);
        const JsonNode a = s.call(path.constData(), f);
        QVERIFY(!a.isMissing());
        QCOMPARE(a["success"].asBool(), success);
        QVERIFY(!resultPresent(a));
        if (!success) QCOMPARE(a["reason"].asText(), reason);
    }
};

QTEST_GUILESS_MAIN(TestServerEmpty)
#include "test_server_empty.moc"
