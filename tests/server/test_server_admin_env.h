#pragma once
// What the administration tests share: a store of their own behind a running server, the verbs
// run over it with their answers kept, and the console driven as a browser drives it.

#include "QrDecoder.h"
#include "SchoolStart.h"
#include "ServerFixture.h"
#include "admin/AdminVerbs.h"
#include "admin/Picture.h"
#include "admin/Roster.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <QDir>
#include <QFile>

#include <memory>

// A verb's context over the test's store with its answers kept.
struct VerbRun {
    QString outText, errText;
    QTextStream out{&outText}, err{&errText};
    QStringList secrets; // what standard input holds, one line each
    adminverbs::Context c;
    VerbRun(Db& db, const QString& school, const QString& dataDir, const QString& database) {
        c.school = school;
        c.dataDir = dataDir;
        c.database = database;
        c.db = [&db]() -> Db& { return db; };
        c.readSecret = [this](const QString&) -> std::optional<QString> {
            if (secrets.isEmpty()) return std::nullopt;
            return secrets.takeFirst();
        };
        c.out = &out;
        c.err = &err;
    }
    int operator()(const QStringList& words) {
        outText.clear();
        errText.clear();
        return adminverbs::run(c, words);
    }
};

inline const QByteArray kGoodRows = "amy,Amy Lam,林美,student,Primary 4,4A,1,2,\n"
                                    "bob,Bob Ho,何寶,student,Primary 4,4A,2,1,\n"
                                    "cat,\"Chan, Cat\",陳貓,student,Primary 5,5A,1,2,catpassword1\n"
                                    "mrwu,Wu Man,胡老師,staff,,,,1,teacherpass1\n";
inline const QByteArray kGoodRoster = kRosterHeader + kGoodRows;

// Every administration test starts from a store with no school at all.
struct AdminEnv {
    AdminEnv() { s.demo = false; }
    ServerFixture s;
    std::unique_ptr<Db> db;
    std::unique_ptr<VerbRun> verb;
    QHash<QString, QString> passwords; // login -> password, as the import reported them

    int users() { return db->one("SELECT COUNT(*) FROM users").value(0).toInt(); }
    QString idOf(const QString& login) {
        return db->one("SELECT id FROM users WHERE user_name = ?1", {login}).value(0).toString();
    }
    QString cookieOf(const QString& login) {
        auto [answer, cookie] = s.login(login, passwords.value(login));
        return answer["success"].asBool() ? cookie : QString();
    }
    QList<int> gemsOf(const QString& login) {
        const Row r = db->one("SELECT g0, g1, g2, g3, g4 FROM users WHERE user_name = ?1", {login});
        QList<int> out;
        for (const QVariant& v : r)
            out.append(v.toInt());
        return out;
    }

    // The console as a browser uses it: the session cookie, and the form token its pages carry.
    struct Browser {
        const ServerFixture& s;
        QString cookie, userId;
        std::unique_ptr<httplib::Client> client() const {
            auto c = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(s.server->httpsPort()));
            c->set_ca_cert_path(s.server->caFile().toLocal8Bit().constData());
            c->enable_server_certificate_verification(true);
            return c;
        }
        httplib::Headers headers() const { return {{"Cookie", cookie.toStdString()}}; }
        QString csrf() const { return Sessions::csrfFor(cookie.section(QLatin1Char('='), 1), userId); }
        HttpAnswer get(const std::string& path) const {
            auto r = client()->Get(path, headers());
            return r ? HttpAnswer{r->status, QByteArray::fromStdString(r->body), {}} : HttpAnswer{};
        }
        HttpAnswer post(const std::string& path, httplib::Params fields) const {
            fields.emplace("csrf", csrf().toStdString());
            auto r = client()->Post(path, headers(), fields);
            return r ? HttpAnswer{r->status, QByteArray::fromStdString(r->body), {}} : HttpAnswer{};
        }
        HttpAnswer upload(const std::string& path, httplib::MultipartFormDataItems items, bool withToken = true) const {
            if (withToken) items.push_back({"csrf", csrf().toStdString(), "", ""});
            auto r = client()->Post(path, headers(), items);
            return r ? HttpAnswer{r->status, QByteArray::fromStdString(r->body), {}} : HttpAnswer{};
        }
    };
    Browser browserOf(const QString& login) { return Browser{s, cookieOf(login), idOf(login)}; }

    static QByteArray pictureOf(const char* format, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, format);
        return out;
    }

    // A phone's photo: its sides, and noise enough that it weighs what a photo weighs.
    static QByteArray photoOf(int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 27); // 0..31
                line[x] = qRgb((x * 255 / w + n) & 255, (y * 255 / h + n) & 255, 128 + n);
            }
        }
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG", 90);
        return out;
    }
    // A small picture whose header declares other sides: what a decoder would be asked to make.
    static QByteArray declaring(QByteArray pic, quint32 w, quint32 h) {
        auto put16 = [&](qsizetype at, quint32 v) {
            pic[at] = char(v >> 8);
            pic[at + 1] = char(v);
        };
        if (pic.startsWith("\x89PNG")) {
            put16(16, w >> 16), put16(18, w), put16(20, h >> 16), put16(22, h);
            quint32 crc = 0xFFFFFFFFu; // the IHDR chunk's check, over its type and data
            for (qsizetype i = 12; i < 29; ++i) {
                crc ^= quint8(pic[i]);
                for (int k = 0; k < 8; ++k)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            crc ^= 0xFFFFFFFFu;
            put16(29, crc >> 16), put16(31, crc);
        } else {
            const qsizetype sof = pic.indexOf("\xFF\xC0"); // baseline frame: length, precision, height, width
            put16(sof + 5, h), put16(sof + 7, w);
        }
        return pic;
    }

    // After the server started: the test's own handle on the store and its verbs.
    void openStore() {
        db = std::make_unique<Db>(s.database());
        verb = std::make_unique<VerbRun>(*db, s.school(), s.dir.path(), s.store);
    }

    // The store opened, with the school the later tests start from: its first administrator and
    // the good roster.
    bool openSchool() {
        openStore();
        const std::optional<roster::Report> r = startSchoolReport(*db, s.school(), kGoodRows);
        if (!r) return false;
        passwords.insert(QStringLiteral("head"), QStringLiteral("headpassword"));
        for (const auto& [login, pw] : r->madePasswords)
            passwords.insert(login, pw);
        passwords.insert(QStringLiteral("cat"), QStringLiteral("catpassword1"));
        passwords.insert(QStringLiteral("mrwu"), QStringLiteral("teacherpass1"));
        return r->written;
    }

    // Whether the audit trail holds a row of each action named.
    void auditHolds(std::initializer_list<const char*> wanted) {
        QStringList actions;
        for (const auto& r : store::auditTrail(*db, 100))
            actions << r.action;
        for (const char* a : wanted)
            QVERIFY2(actions.contains(QLatin1String(a)), a);
    }
};
