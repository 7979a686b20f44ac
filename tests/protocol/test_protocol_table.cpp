// Each row of the protocol table as it goes on the wire: the path, the body, and the form's
// members in order, built through makeRequest and read back from the body. The paths and field
// lists here are written out by hand on purpose: they are what deployed servers expect.

#include "CatEncrypt.h"
#include "DeploymentSettings.h"
#include "EndpointTable.h"
#include "Routine.h"
#include "api/Endpoints.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {
struct Row {
    const char* tag;
    Endpoint endpoint;
    const char* path;
    const char* body;                // "sealed", "open" or "get"
    std::vector<const char*> fields; // wire order; "#" marks a number, "[]" an array
};

const std::vector<Row> kWire = {
    {"version", Endpoint::Version, "/api/version/getVersion", "sealed", {"school_id"}},
    {"login", Endpoint::Login, "/api/login", "sealed", {"user_name", "user_password", "school_id"}},
    {"logout", Endpoint::Logout, "/api/logout", "sealed", {"school_id", "user_id"}},
    {"gems", Endpoint::UserGems, "/api/userProfile/UserGems", "sealed", {"user_id", "school_id"}},
    {"profile", Endpoint::UserProfile, "/api/userProfile", "sealed", {"user_id", "school_id"}},
    {"password",
     Endpoint::ChangePassword,
     "/api/userProfile/changeUserPassword",
     "sealed",
     {"school_id", "user_id", "user_password", "new_user_password"}},
    {"mission tags", Endpoint::TaskType, "/api/tasks/getTaskType", "sealed", {"school_id", "user_id"}},
    {"missions", Endpoint::Tasks, "/api/tasks", "sealed", {"user_id", "school_id", "mission_tag"}},
    {"plan", Endpoint::GetPlanning, "/api/planning/getPlanning", "sealed", {"user_id", "school_id"}},
    {"add plan",
     Endpoint::AddPlanning,
     "/api/planning/AddPlanning",
     "sealed",
     {"#complete", "user_id", "school_id", "plan_text"}},
    {"complete plan",
     Endpoint::CompletePlanning,
     "/api/planning/CompletePlanning",
     "sealed",
     {"#complete", "user_id", "school_id", "plan_id"}},
    {"records",
     Endpoint::RewardPerPage,
     "/api/rewardRecording/perPage",
     "sealed",
     {"#page", "user_id", "school_id", "start_time", "end_time"}},
    {"product types", Endpoint::ProductType, "/api/shop/getProductType", "sealed", {"school_id", "user_id"}},
    {"shop", Endpoint::Shop, "/api/shop", "sealed", {"school_id", "user_id", "type"}},
    {"buy",
     Endpoint::BuyItem,
     "/api/shop/buyItem",
     "sealed",
     {"school_id", "user_id", "product_id", "type", "gem_num"}},
    {"grades", Endpoint::SchoolGrades, "/api/school/schoolGrades", "get", {}},
    {"classes", Endpoint::SchoolClassList, "/api/school/schoolClassList", "open", {"school_id", "grade[]"}},
    {"gem ranking",
     Endpoint::GemRanking,
     "/api/rankings/gemRankingAllStudents",
     "sealed",
     {"user_id", "school_id", "gem_type", "grade", "class"}},
    {"total ranking",
     Endpoint::TotalRanking,
     "/api/rankings/getTotalRankAllStudents",
     "sealed",
     {"#count", "user_id", "school_id", "grade", "class"}},
    {"school gems", Endpoint::SchoolGems, "/api/school/schoolGems", "sealed", {"school_id"}},
    {"add kiosk",
     Endpoint::AddKiosk,
     "/api/kiosk/addKiosk",
     "sealed",
     {"#minute", "user_id", "school_id", "info", "gem_num", "password", "remark"}},
    {"kiosk scan",
     Endpoint::ScanKiosk,
     "/api/kiosk/scanKiosk",
     "sealed",
     {"teacher_user_id", "student_id", "school_id", "kiosk_id", "lang"}},
};

// The value a field gets here: its name, so a member swapped with another shows.
QString valueOf(const QString& name) {
    return QStringLiteral("v-") + name;
}

// The JSON of the single form field `msg`, unsealed when sealed.
QString formJson(const QByteArray& body, bool sealed) {
    if (!body.startsWith("msg=")) return QStringLiteral("no msg field: ") + QString::fromLatin1(body);
    QByteArray value = body.mid(4);
    value.replace('+', ' ');
    const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    if (!sealed) return text;
    return CatEncrypt::try_decrypt(text).value_or(QStringLiteral("could not unseal"));
}
} // namespace

Q_DECLARE_METATYPE(Endpoint)

class TestProtocolTable : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { Deployment::install(Deployment::compiledIn()); }

    void everyEndpointHasOneRow() {
        QSet<int> seen;
        for (const EndpointInfo& e : allEndpoints()) {
            QVERIFY2(!seen.contains(int(e.endpoint)), e.path);
            seen.insert(int(e.endpoint));
        }
        QCOMPARE(seen.size(), int(Endpoint::Relay) + 1);
        // Every endpoint but the relay, whose address is a setting, is checked below.
        QCOMPARE(int(kWire.size()), int(Endpoint::Relay));
    }

    void wire_data() {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("fields");
        for (const Row& r : kWire) {
            QStringList fields;
            for (const char* f : r.fields)
                fields << QString::fromLatin1(f);
            QTest::newRow(r.tag) << r.endpoint << QString::fromLatin1(r.path) << QString::fromLatin1(r.body) << fields;
        }
    }
    void wire() {
        QFETCH(Endpoint, endpoint);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QStringList, fields);
        QCOMPARE(QString::fromLatin1(endpointPath(endpoint)), path);

        // The expected members, and the fields to give in backwards: the row, not the caller,
        // decides their order. A number's value is its place, a text's its name.
        std::vector<QByteArray> names;
        QString expected;
        for (const QString& f : fields) {
            const bool number = f.startsWith(QLatin1Char('#'));
            const bool array = f.endsWith(QLatin1String("[]"));
            names.push_back((number ? f.mid(1) : f).toLatin1());
            const QString member = QString::fromLatin1(array ? names.back().chopped(2) : names.back());
            const QString value = number  ? QString::number(names.size())
                                  : array ? QStringLiteral("[\"%1\"]").arg(valueOf(member))
                                          : QStringLiteral("\"%1\"").arg(valueOf(member));
            if (!expected.isEmpty()) expected += QLatin1Char(',');
            expected += QStringLiteral("\"%1\":%2").arg(member, value);
        }
        std::vector<RequestField> given;
        for (qsizetype i = fields.size() - 1; i >= 0; --i) {
            const char* name = names[std::size_t(i)].constData();
            if (fields[i].startsWith(QLatin1Char('#')))
                given.emplace_back(name, qint32(i + 1));
            else
                given.emplace_back(name,
                                   valueOf(QString::fromLatin1(names[std::size_t(i)]).remove(QLatin1String("[]"))));
        }
        const RoutineSpec req = makeRequest(endpoint, given);
        QCOMPARE(req.endpoint, endpoint);
        if (body == QLatin1String("get")) {
            QVERIFY(!req.form && !req.openBody);
            QCOMPARE(endpointInfo(endpoint).body, BodyKind::None);
            return;
        }
        const bool sealed = body == QLatin1String("sealed");
        QCOMPARE(endpointInfo(endpoint).body, sealed ? BodyKind::Sealed : BodyKind::Open);
        QVERIFY(sealed ? req.form && !req.openBody : !req.form && req.openBody);
        const QByteArray wireBody = sealed ? req.form->form(true).body : req.openBody->body;
        QCOMPARE(formJson(wireBody, sealed), QLatin1Char('{') + expected + QLatin1Char('}'));
    }

    // A field the row does not have, or one it lacks, is a fault of the call site: logged, and
    // the form keeps to the row. (A debug build stops at it instead.)
    void fieldsOutsideTheRow() {
#ifndef QT_NO_DEBUG
        QSKIP("asserts are on in this build");
#endif
        QTest::ignoreMessage(QtWarningMsg, "/api/userProfile request: field missing: school_id");
        QTest::ignoreMessage(QtWarningMsg, "/api/userProfile request: field not in its row: user");
        const RoutineSpec req = makeRequest(Endpoint::UserProfile, {{"user_id", "7"}, {"user", "8"}});
        QCOMPARE(formJson(req.form->form(true).body, true), QStringLiteral("{\"user_id\":\"7\"}"));
    }

    // The server serves each endpoint once, at the protocol row's path and kinds.
    void serverCoversEveryEndpoint() {
        for (const EndpointInfo& info : allEndpoints()) {
            if (info.scheme == Scheme::Relay) continue;
            const auto served = std::count_if(endpoints().begin(), endpoints().end(),
                                              [&](const ServedEndpoint& s) { return s.endpoint == info.endpoint; });
            QVERIFY2(served == 1, info.path);
        }
        QCOMPARE(endpoints().size(), qsizetype(allEndpoints().size() - 1));
        for (const ServedEndpoint& s : endpoints()) {
            const EndpointInfo& info = endpointInfo(s.endpoint);
            QCOMPARE(QString::fromLatin1(s.path), QString::fromLatin1(info.path));
            QCOMPARE(s.scheme, info.scheme);
            QCOMPARE(s.body, info.body);
            QCOMPARE(s.answer, info.answer);
        }
    }
};

QTEST_GUILESS_MAIN(TestProtocolTable)
#include "test_protocol_table.moc"
