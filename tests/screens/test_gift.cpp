// The gift catalogue against the loopback server: what it asks for, its rows (bought products
// included), the stock texts and the pictures, relative to the web base or absolute.

#include "test_shop_env.h"

#include "Gift.h"
#include "RA6_Gift.h"

using namespace shop_test;

namespace {
QList<UiElement> giftRows(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (c.name() == QLatin1String("Gift") && c.isShown()) out << c;
    return out;
}
RA6_Gift* giftOf(TestShell& t) {
    return qobject_cast<RA6_Gift*>(t.navigator().currentScript());
}

// Opens the gift screen and waits for its list request.
bool openGifts(Env& env, TestShell& t, const QString& list,
               const QString& types = typesAnswer({"Stationery", "Snacks"}), const QString& slow = {}) {
    env.server->answerSealed(kTypes, types);
    env.server->answerSealed(kList, list);
    if (!slow.isEmpty()) env.server->delay(slow, 400); // past the list's overlay close
    if (!t.open(QStringLiteral("RA6_Gift"))) return false;
    if (!env.routineDone(kList, 1)) return false;
    return QTest::qWaitFor([&] { return env.server->requests(kTypes).size() == 1; }, 5000);
}
} // namespace

class TestGift : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() { signIn(QStringLiteral("3")); }

    void opening_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("first"); // the first option after the type answer
        QTest::newRow("English") << "En"
                                 << "AllGift";
        QTest::newRow("Chinese") << "Ch_Zh"
                                 << "全部禮物";
    }
    void opening() {
        QFETCH(QString, language);
        QFETCH(QString, first);
        SG_OPEN_ENV(env);
        App_Info::Language_code = language;
        TestShell t;
        QVERIFY(openGifts(env, t, listAnswer({product("g1", "Pen", 3, 4)})));
        QTest::qWait(150);
        QCOMPARE(sentTypes(env), QStringList{"All"}); // the design-time option, and no list after the types
        QCOMPARE(t.find("DropDown").property("model").toStringList(), (QStringList{first, "Stationery", "Snacks"}));
        // Another option, then the first one again, which now reads "all" followed by "gift".
        const UiElement dd = t.find("DropDown");
        dd.setProperty("currentIndex", 2);
        giftOf(t)->OnValueChange();
        QVERIFY(env.routineDone(kList, 2));
        dd.setProperty("currentIndex", 0);
        giftOf(t)->OnValueChange();
        QVERIFY(env.routineDone(kList, 3));
        QCOMPARE(sentTypes(env), (QStringList{"All", "Snacks", "All"}));
        QCOMPARE(env.server->requests(kTypes).size(), 1); // a choice does not reload the types
    }

    void listType_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("sent");
        QTest::newRow("all") << "En"
                             << "All"
                             << "All";
        QTest::newRow("all gift") << "En"
                                  << "AllGift"
                                  << "All";
        QTest::newRow("全部") << "Ch_Zh"
                              << "全部"
                              << "All";
        QTest::newRow("全部禮物") << "Ch_Zh"
                                  << "全部禮物"
                                  << "All";
        QTest::newRow("other language's text stays") << "En"
                                                     << "全部禮物"
                                                     << "全部禮物";
        QTest::newRow("a type") << "En"
                                << "Snacks"
                                << "Snacks";
        QTest::newRow("all with a space") << "En"
                                          << "All Gift"
                                          << "All Gift";
    }
    void listType() {
        QFETCH(QString, language);
        QFETCH(QString, given);
        QFETCH(QString, sent);
        Env env; // fills the text table
        App_Info::Language_code = language;
        QCOMPARE(RA6_Gift::listType(given), sent);
    }

    void rows() {
        SG_OPEN_ENV(env);
        TestShell t;
        const QJsonArray products{product("1", "A", 3, 5), product("2", "B", 3, 5, "bought"), product("3", "C", 3, 0)};
        QVERIFY(openGifts(env, t, listAnswer(products)));
        const QList<UiElement> shown = giftRows(t);
        QCOMPARE(shown.size(), 3); // bought products are listed too
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(shown[i].rect()->anchoredPosition(), QPointF(0, -420.0 * i));
            QCOMPARE(shown[i].rect()->sizeDelta().y(), 400.0);
            QCOMPARE(shown[i].find("bg/Title_Text").text(), products[i].toObject()["name"].toString());
        }
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), 1260.0);
        QVERIFY(!t.find("MessageBox").isShown());
    }

    void numText_data() {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("withPicture");
        QTest::addColumn<QString>("without");
        QTest::newRow("5") << "5"
                           << "5份"
                           << "(5)";
        QTest::newRow("0") << "0"
                           << "0份"
                           << "(0)";
        QTest::newRow("999998") << "999998"
                                << "999998份"
                                << "(999998)";
        QTest::newRow("999999, no limit") << "999999"
                                          << ""
                                          << "";
        QTest::newRow("not a whole number") << "2.5"
                                            << ""
                                            << "";
    }
    void numText() {
        QFETCH(QString, num);
        QFETCH(QString, withPicture);
        QFETCH(QString, without);
        QCOMPARE(Gift::numText(num, {}, QStringLiteral("份")), withPicture);
        QCOMPARE(Gift::numText(num, QStringLiteral("("), QStringLiteral(")")), without);
    }

    void pictures_data() {
        QTest::addColumn<QString>("path"); // product_path; "ABS" stands for an absolute address
        QTest::addColumn<QString>("fetched");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("shown");
        QTest::newRow("relative to the web base") << "images/gifts/g1.png"
                                                  << "/images/gifts/g1.png" << true << true;
        QTest::newRow("absolute, as it is") << "ABS"
                                            << "/other/g2.png" << true << true;
        QTest::newRow("not an image") << "images/g3.png"
                                      << "/images/g3.png" << false << false;
        QTest::newRow("no picture") << ""
                                    << "" << true << false;
    }
    void pictures() {
        QFETCH(QString, path);
        QFETCH(QString, fetched);
        QFETCH(bool, image);
        QFETCH(bool, shown);
        SG_OPEN_ENV(env);
        bool absolute = false;
        if (path == QLatin1String("ABS")) {
            // Over plain HTTP on purpose: the web base is the HTTPS one, so only an address
            // taken as it is reaches this scheme.
            path = env.server->httpBase() + fetched;
            absolute = true;
        }
        if (!fetched.isEmpty())
            env.server->answerStatus(fetched, 200, image ? pngBytes() : QByteArray("not a picture"));
        TestShell t;
        QVERIFY(openGifts(env, t, listAnswer({product("g", "Bookmark", 2, 5, "available", path)})));
        const UiElement row = giftRows(t).first();
        QCOMPARE(row.find("img_bg").isShown(), !path.isEmpty());
        QCOMPARE(row.find("bg").isShown(), path.isEmpty());
        if (!path.isEmpty()) {
            QCOMPARE(row.find("img_bg/Title_Text").text(), QStringLiteral("Bookmark"));
            QCOMPARE(row.find("img_bg/Num_Text").text(), QStringLiteral("5份"));
        } else {
            QCOMPARE(row.find("bg/Num_Text").text(), QStringLiteral("(5)"));
        }
        if (!fetched.isEmpty()) {
            QTRY_COMPARE(env.server->requests(fetched).size(), 1);
            QCOMPARE(env.server->requests(fetched).first().scheme,
                     absolute ? QStringLiteral("http") : QStringLiteral("https"));
        }
        QTest::qWait(100);
        const UiElement img = row.find("img_bg/Mask/img");
        QCOMPARE(img.property("source").toUrl().scheme() == QLatin1String("image"), shown);
    }

    void failures_data() {
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("last"); // the request answered last, whose outcome stays
        QTest::newRow("types refused") << envelope(false, "", "busy") << listAnswer({product("1", "A", 1, 1)})
                                       << "Please try again later" << kTypes;
        QTest::newRow("no items") << typesAnswer({"A"}) << envelope(false, "", "No Items Available") << "No gift"
                                  << kList;
        QTest::newRow("list refused") << typesAnswer({"A"}) << envelope(false, "", "busy") << "Please try again later"
                                      << kList;
        QTest::newRow("empty list, no message") << typesAnswer({"A"}) << listAnswer({}) << "" << kList;
    }
    void failures() {
        QFETCH(QString, types);
        QFETCH(QString, list);
        QFETCH(QString, panel);
        QFETCH(QString, last);
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(openGifts(env, t, list, types, last));
        QTest::qWait(600); // both answers are in
        QCOMPARE(t.find("MessageBox").isShown(), !panel.isEmpty());
        if (!panel.isEmpty()) QCOMPARE(t.find("MessageBox/Text").text(), panel);
    }

    void homeByIdentity_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("home");
        QTest::newRow("student") << "3"
                                 << "RA3_Main";
        QTest::newRow("staff") << "2"
                               << "RAA1_Main";
    }
    void homeByIdentity() {
        QFETCH(QString, identity);
        QFETCH(QString, home);
        signIn(identity);
        SG_OPEN_ENV(env);
        TestShell t;
        QVERIFY(openGifts(env, t, listAnswer({})));
        QVERIFY(t.tap(t.find(QStringLiteral("Back_btn"))));
        QVERIFY(t.waitFor(home));
    }
};

QTEST_MAIN(TestGift)
#include "test_gift.moc"
