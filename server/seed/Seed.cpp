#include "seed/Seed.h"

#include "api/Protocol.h"
#include "seed/SeedCatalogue.h"
#include "seed/SeedStandings.h"
#include "store/Db.h"
#include "store/GemKinds.h"
#include "store/Password.h"
#include "store/StoreSeed.h"
#include "store/Users.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <future>
#include <thread>

namespace {
const char* const kSurnamesEn[] = {"Chan", "Wong", "Lee", "Cheung", "Lau", "Ho", "Ng", "Leung", "Tam", "Yeung"};
const char* const kSurnamesTc[] = {"陳", "黃", "李", "張", "劉", "何", "吳", "梁", "譚", "楊"};
const char* const kGivenEn[] = {"Ada",  "Ben",  "Cara", "Dino", "Elsa", "Finn",
                                "Gigi", "Hugo", "Ivy",  "Jack", "Kiki", "Leo"};
const char* const kGivenTc[] = {"雅", "斌", "嘉", "迪", "思", "帆", "琪", "浩", "薇", "傑", "琦", "朗"};

QString jsonText(const std::array<int, 5>& a) {
    QJsonArray j;
    for (int n : a)
        j.append(n);
    return QString::fromUtf8(QJsonDocument(j).toJson(QJsonDocument::Compact));
}

// Hashes in parallel: 65 derivations one after another would hold up the first start.
QStringList hashAll(int n) {
    const int workers = std::max(1, std::min<int>(n, int(std::thread::hardware_concurrency())));
    QStringList out(n);
    std::vector<std::future<void>> jobs;
    for (int w = 0; w < workers; ++w)
        jobs.push_back(std::async(std::launch::async, [&, w] {
            for (int i = w; i < n; i += workers)
                out[i] = Password::hash(QString::fromLatin1(kDemoPassword));
        }));
    for (auto& j : jobs)
        j.get();
    return out;
}

QString daysAgo(int days, int minuteOfDay) {
    const QDateTime t(QDate::currentDate().addDays(-days), QTime(0, 0).addSecs(minuteOfDay * 60));
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void addRecord(Db& db, const QString& user, const QString& title, const QString& at, const Gems& g,
               const QString& message, const QVariant& taskId, const QVariant& level, const QString& by) {
    awardGemsAt(db, at, user, g, title, message, QStringLiteral("seed"), taskId, level, by);
}

void seedPeople(Db& db, const QString& school, const QStringList& hashes) {
    const char* grades[][3] = {{"g4", "Primary 4", "小四"}, {"g5", "Primary 5", "小五"}, {"g6", "Primary 6", "小六"}};
    for (int g = 0; g < 3; ++g) {
        store::seed::addGrade(db, QLatin1String(grades[g][0]), school, QLatin1String(grades[g][1]),
                              QString::fromUtf8(grades[g][2]), g);
        for (char c : {'A', 'B'})
            store::seed::addClass(db, QString::number(4 + g) + QLatin1Char(c), school, QLatin1String(grades[g][0]),
                                  QString::number(4 + g) + QLatin1Char(c));
    }
    const char* classes[] = {"4A", "4B", "5A", "5B", "6A", "6B"};
    for (int i = 0; i < 60; ++i) {
        const QString en =
            QStringLiteral("%1 %2").arg(QLatin1String(kGivenEn[i % 12]), QLatin1String(kSurnamesEn[i % 10]));
        const QString tc = QString::fromUtf8(kSurnamesTc[i % 10]) + QString::fromUtf8(kGivenTc[i % 12]) +
                           QString::fromUtf8(kGivenTc[(i / 12 + 5) % 12]);
        store::seed::addStudent(
            db, QString::number(30001 + i), school, QStringLiteral("student%1").arg(i + 1, 2, 10, QLatin1Char('0')),
            hashes[i], en, tc, QLatin1String(classes[i / 10]), QString::number(i % 10 + 1), QString::number(i % 2 + 1));
    }
    const char* staff[][3] = {{"Grace Fung", "馮老師", "Principal"},
                              {"Henry Kwok", "郭老師", "Teacher"},
                              {"Irene Siu", "蕭老師", "Teacher"},
                              {"Jason Mak", "麥老師", "Teacher"},
                              {"Karen Tse", "謝老師", "Teacher"}};
    for (int i = 0; i < 5; ++i)
        store::seed::addStaff(db, QString::number(20001 + i), school,
                              QStringLiteral("teacher%1").arg(i + 1, 2, 10, QLatin1Char('0')), hashes[60 + i],
                              i == 0 ? 1 : 2, QLatin1String(staff[i][0]), QString::fromUtf8(staff[i][1]),
                              QLatin1String(staff[i][2]), QString::number(i % 2 + 1));
}

void seedMissions(Db& db, const QString& school) {
    const QString open = QDate::currentDate().addMonths(-2).toString(Qt::ISODate);
    const QString close = QDate::currentDate().addMonths(4).toString(Qt::ISODate);
    for (const DemoMission& m : kDemoMissions) {
        const qint64 id = store::seed::addMission(db, school,
                                                  {QString::fromUtf8(m.tag), QLatin1String(m.name),
                                                   QLatin1String(m.info), open, close, QLatin1String(m.repeatNote),
                                                   *m.repeatNote != 0, jsonText(m.rewardMin), jsonText(m.rewardMax)});
        for (int l = 0; l < 3 && m.levels[std::size_t(l)].title; ++l)
            store::seed::addMissionLevel(db, id, l, QLatin1String(m.levels[std::size_t(l)].title),
                                         jsonText(m.levels[std::size_t(l)].reward));
    }
}

void seedRecords(Db& db) {
    const QList<store::seed::MissionName> tasks = store::seed::missions(db);
    std::uint32_t rnd = 12345;
    auto next = [&rnd](int n) {
        rnd = rnd * 1103515245u + 12345u;
        return int((rnd >> 8) % std::uint32_t(n));
    };
    for (int s = 0; s < 60; ++s) {
        const QString user = QString::number(30001 + s);
        const int count = s == 0 ? 34 : 4 + next(6); // student01's records fill several pages
        for (int k = 0; k < count; ++k) {
            const store::seed::MissionName& t = tasks[next(int(tasks.size()))];
            const QList<store::seed::Level> levels = store::seed::missionLevels(db, t.id);
            const store::seed::Level& l = levels[next(int(levels.size()))];
            const QJsonArray r = QJsonDocument::fromJson(l.reward.toUtf8()).array();
            Gems g{};
            for (int i = 0; i < 5; ++i)
                g[std::size_t(i)] = r.at(i).toInt() + (s == 0 ? 1 : 0);
            addRecord(db, user, t.name, daysAgo(k * 2 + next(2), 8 * 60 + next(480)), g,
                      k % 3 ? QStringLiteral("Well done!") : QString(), t.id, l.idx, QString::number(20002 + next(4)));
        }
    }
}

// "Gem pencil" is drawn as web/products/gem-pencil.svg and served as this path.
QString pictureOf(const char* product) {
    return QStringLiteral("images/products/%1.png")
        .arg(QString::fromLatin1(product).toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
}

void seedShop(Db& db, const QString& school) {
    for (int t = 0; t < int(kDemoProductTypes.size()); ++t)
        store::seed::addProductType(db, school, QLatin1String(kDemoProductTypes[std::size_t(t)][0]),
                                    QString::fromUtf8(kDemoProductTypes[std::size_t(t)][1]), t);
    const QList<qint64> types = store::seed::productTypes(db, school);
    for (const DemoProduct& p : kDemoProducts)
        store::seed::addProduct(db, school, types[p.type], QLatin1String(p.name), pictureOf(p.name), p.price, p.stock,
                                p.once);
    // student01 already holds two of the once-only products.
    for (const char* name : {"Library extra loan", "Art room time"}) {
        const store::seed::Price p = store::seed::productByName(db, school, QLatin1String(name));
        store::seed::addPurchase(db, p.id, QStringLiteral("30001"), QStringLiteral("{%1,0,0,0,0}").arg(p.price),
                                 daysAgo(3, 600));
        addRecord(db, QStringLiteral("30001"), QStringLiteral("Redeemed: ") + QLatin1String(name), daysAgo(3, 600),
                  Gems{-p.price, 0, 0, 0, 0}, QStringLiteral("Shop purchase"), {}, {}, {});
        store::seed::takeFromStock(db, p.id);
    }
}

void seedPlans(Db& db, const QString& school) {
    const char* plans[][3] = {{"30001", "Read two books this month", "1"},
                              {"30001", "Join the school choir", "0"},
                              {"30002", "Bring fruit every day", "2"},
                              {"30003", "Hand in homework on time", "0"}};
    for (auto& p : plans)
        store::seed::addPlan(db, QLatin1String(p[0]), QLatin1String(p[1]), QString::fromLatin1(p[2]).toInt(),
                             daysAgo(5, 540));
    const char* items[][3] = {{"First day of term", "開學日", "All students attend a welcome assembly."},
                              {"Reading week", "閱讀週", "Bring a book from home; the library opens at 7:30."},
                              {"Sports day", "運動會", "Held at the district sports ground."},
                              {"Parents' evening", "家長晚會", "Teachers meet parents from 6 pm."},
                              {"Choir concert", "合唱團音樂會", "The school choir sings in the hall."},
                              {"Science fair", "科學展覽", "Projects from every class are shown."},
                              {"Exam week", "考試週", "Timetable on the notice board."},
                              {"Prize giving", "頒獎禮", "Gem stars of the term are announced."}};
    for (int i = 0; i < 8; ++i)
        store::seed::addPlanEvent(db, school, QDate::currentDate().addDays(-30 + i * 14).toString(Qt::ISODate),
                                  QLatin1String(items[i][0]), QString::fromUtf8(items[i][1]),
                                  QLatin1String(items[i][2]));
}

// student01's last month in detail: class duties earned and handed back, so the record screen's
// default month runs to several pages while the gem balances (and so the rankings) stay as seeded.
void seedRecentDuties(Db& db) {
    const QString user = QStringLiteral("30001");
    for (int d = 0; d < 16; ++d) {
        const int kind = d % 5;
        Gems plus{}, minus{};
        plus[std::size_t(kind)] = 1 + d % 3;
        minus[std::size_t(kind)] = -(1 + d % 3);
        addRecord(db, user, QStringLiteral("Class duty of the day"), daysAgo(d * 2 + 1, 8 * 60 + d), plus,
                  d % 2 ? QStringLiteral("Thank you for helping your class.") : QString(), {}, {},
                  QStringLiteral("20002"));
        addRecord(db, user, QStringLiteral("Duty star handed back after a missed turn"),
                  daysAgo(d * 2 + 1, 15 * 60 + d), minus,
                  QStringLiteral("Talk to your class teacher to earn it again."), {}, {}, QStringLiteral("20002"));
    }
}
} // namespace

void seedDemoSchool(Db& db, const QString& school) {
    if (store::seed::hasSchool(db, school)) return;
    const QStringList hashes = hashAll(65);
    Db::Transaction tx(db);
    db.lockStore(); // another process seeding the same store waits, then finds the school there
    if (store::seed::hasSchool(db, school)) return;
    store::seed::addSchool(db, school, QStringLiteral("Gems Demo Primary School"), QStringLiteral("寶石示範小學"));
    for (int i = 0; i < 5; ++i)
        store::seed::addGemKind(db, school, i, QLatin1String(kFirstGemKinds[i].nameEn),
                                QString::fromUtf8(kFirstGemKinds[i].nameTc), QLatin1String(kFirstGemKinds[i].info));
    seedPeople(db, school, hashes);
    seedMissions(db, school);
    seedRecords(db);
    seedShop(db, school);
    seedStandings(db, school);
    seedPlans(db, school);
    seedRecentDuties(db);
    store::seed::markSeeded(db, nowText());
    tx.commit();
}
