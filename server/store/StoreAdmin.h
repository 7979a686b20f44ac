#pragma once
// The store's side of running a school: accounts and the administrator right, the roster,
// orders, award history and reversals, card codes, the audit trail and the school's settings.
// Every function that changes something runs in one transaction of its own and writes its audit
// row in it; money-like rows (awards, purchases, reversals, refunds) are only ever added.

#include "store/Users.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class Db;

namespace store {

// --- the school and the audit trail (StoreAdminAudit.cpp)

// A fresh store has no school: the first administrator brings the deployment's school with its
// five gem kinds, under names the console can change later.
void ensureSchool(Db& db, const QString& school);
// The school's English and Chinese names, as the app's login screen shows them; the school is
// made first when the store has none. An empty name keeps the one stored.
void nameSchool(Db& db, const QString& school, const QString& nameEn, const QString& nameTc, const QString& actor);
// Inside the caller's transaction.
void audit(Db& db, const QString& actor, const QString& action, const QString& detail);
// The same in a transaction of its own, for a change made outside the store's functions.
void auditNow(Db& db, const QString& actor, const QString& action, const QString& detail);
struct AuditRow {
    qint64 id = 0;
    QString at, actor, action, detail;
};
QList<AuditRow> auditTrail(Db& db, int limit, qint64 beforeId = 0);

// Settings kept in the store's meta table (the daily award caps, the user id as a card code).
QString setting(Db& db, const QString& key, const QString& fallback = {});
void setSetting(Db& db, const QString& actor, const QString& key, const QString& value);
// Several at once, all or none: (key, value) pairs.
void setSettings(Db& db, const QString& actor, const QList<std::pair<QString, QString>>& values);

// --- accounts (StoreAdminAccounts.cpp)

bool isAdministrator(Db& db, const QString& school, const QString& userId);
bool isDisabled(Db& db, const QString& school, const QString& userId);
// The next free numeric user id.
QString nextUserId(Db& db);
// An error line, or nothing when done.
std::optional<QString> addAdministrator(Db& db, const QString& school, const QString& login, const QString& nameEn,
                                        const QString& nameTc, const QString& password, const QString& actor);
std::optional<QString> resetPassword(Db& db, const QString& school, const QString& login, const QString& password,
                                     const QString& actor);
// Disabling ends every session of the account at once; its history stays.
std::optional<QString> setDisabled(Db& db, const QString& school, const QString& login, bool disabled,
                                   const QString& actor);

// --- the roster (StoreAdminRoster.cpp)

// One account as the roster file has it; role is "student", "staff" or "admin".
// externalId: the id the school's information system gives the account ("" for none); email is
// kept in lower case ("" for none).
struct RosterEntry {
    QString login, nameEn, nameTc, role, grade, className, classNo, gender, email, externalId;
    bool disabled = false;
    bool onRankings = true; // shown on other students' rankings
    QString passwordHash;   // as stored; not part of the comparison
    bool sameAs(const RosterEntry& o) const {
        return login == o.login && nameEn == o.nameEn && nameTc == o.nameTc && role == o.role && grade == o.grade &&
               className == o.className && classNo == o.classNo && gender == o.gender && email == o.email &&
               externalId == o.externalId && onRankings == o.onRankings;
    }
};
QHash<QString, RosterEntry> rosterAccounts(Db& db, const QString& school);
QList<RosterEntry> rosterInOrder(Db& db, const QString& school);
struct RosterWrite {
    RosterEntry entry;
    QString passwordHash;  // empty: keep the stored one (an update)
    QString change;        // what the audit trail keeps of it: "added as student 4A", "role staff -> admin"
    QString previousLogin; // an update that renames the account: the login it has now
};
// Adds and updates in one transaction, with an audit row for each account; grades and classes
// named for the first time are made. An account that left is disabled and its sessions end.
void applyRoster(Db& db, const QString& school, const QList<RosterWrite>& adds, const QList<RosterWrite>& updates,
                 const QString& actor, const QString& fileName);

// --- orders (StoreAdminOrders.cpp)

struct Order {
    qint64 id = 0;
    QString at, studentId, studentLogin, studentName, className, classNo, product, alloc, state, stateAt;
};
// state "": waiting, or "handed" / "cancelled".
QList<Order> orders(Db& db, const QString& school, const QString& state, const QString& className = {},
                    const QString& from = {}, const QString& to = {});
std::optional<QString> handOver(Db& db, const QString& school, qint64 purchaseId, const QString& staffId);
// Returns the gems and the stock and leaves a record the student sees, in one transaction.
std::optional<QString> cancelOrder(Db& db, const QString& school, qint64 purchaseId, const QString& staffId);

// --- awards (StoreAdminAwards.cpp)

struct Award {
    // className and gradeId: the student's class when the award was given.
    qint64 id = 0;
    QString at, studentId, studentName, className, gradeId, giverId, giverName, source, title, message;
    Gems gems{};
    bool reversed = false;
};
struct AwardFilter {
    QString from, to;  // "yyyy-MM-dd", both inclusive; empty: open
    QString giverId;   // empty: anyone
    QString studentId; // empty: anyone
    QString source;    // scan, kiosk, batch, mission... empty: all
    int limit = 200;
};
// Awards, newest first: every record but shop spending, refunds and reversals.
QList<Award> awards(Db& db, const QString& school, const AwardFilter& f);
// The reversal's own record has the opposite gems; the original stays as it was.
std::optional<QString> reverseAward(Db& db, const QString& school, qint64 recordId, const QString& staffId,
                                    const QString& reason);
bool awardGivenBy(Db& db, qint64 recordId, const QString& giverId);

// Inside the award's transaction: why `amount` more gems now would pass the school's daily cap
// for the staff member, or (for a scan of kiosk kioskId, 0 for none) the kiosk's cap, or nothing.
// The staff cap counts what the member's own kiosks gave as well. Holds the giver's row, so two
// awards by one giver, kiosks included, are counted one after the other in every process.
// `day` is the day the award counts on (a kiosk's scan sent late counts on the day it was read);
// null for today.
std::optional<QString> dailyCapRefusal(Db& db, const QString& giverId, qint64 kioskId, qint64 amount,
                                       const QDate& day = {});

// Totals per group ("class", "grade", "staff" or "kind") over a date range.
struct ReportRow {
    QString group;
    Gems gems{};
    qint64 total() const { return gems[0] + gems[1] + gems[2] + gems[3] + gems[4]; }
};
QList<ReportRow> awardReport(Db& db, const QString& school, const QString& groupBy, const QString& from,
                             const QString& to);
// The same report read from every record rather than from the totals per day: the rule the
// totals keep, and the way for times that are not whole days.
QList<ReportRow> awardReportFromRecords(Db& db, const QString& school, const QString& groupBy, const QString& from,
                                        const QString& to);

// --- cards (StoreAdminCards.cpp)

// A fresh random code for the student (100 bits in base32); the old one stops resolving. The live
// code is kept beside its hash: it is printed on the card, and a sheet shows it again.
QString issueCard(Db& db, const QString& school, const QString& studentId, const QString& actor);
// The student's live card code for a sheet: the kept one, or a first one made now for a student
// who has none; "" for a card made before codes were kept, which only a reprint replaces.
QString liveCard(Db& db, const QString& school, const QString& studentId, const QString& actor);
// The student a scanned card code belongs to, if it is a live one.
std::optional<QString> cardHolder(Db& db, const QString& code);

} // namespace store

namespace store {
// --- backup (StoreAdminBackup.cpp): SQLite's online backup, page by page, while the server runs.
// A backup is one SQLite file: a copy of the store, and the files of the data folder it carries
// beside it in a table of its own, backup_files (name, content), which the store never has. A
// backup of the store alone (one without that table) restores as well.
struct CarriedFile {
    QString name; // its name in the data folder
    QByteArray content;
};
// Never over an existing file.
std::optional<QString> backupSqlite(const QString& storeFile, const QString& toFile,
                                    const QList<CarriedFile>& files = {});
// The files a backup carries (none for a backup of the store alone), read without changing
// anything; an error line when fromFile is not a backup.
std::variant<QList<CarriedFile>, QString> backupContents(const QString& fromFile);
// Into a store file no server is using; the file is replaced as a whole, without the carried files.
std::optional<QString> restoreSqlite(const QString& fromFile, const QString& storeFile);
} // namespace store

namespace store {
// --- the shop (StoreAdminShop.cpp)
struct Product {
    qint64 id = 0;
    QString type, typeTc, name, picture; // picture: the path the app loads, "" for none
    qint64 price = 0, stock = 0;
    bool once = false;
    bool retired = false; // off the shop and the gift list; its orders and records stay
};
QList<Product> products(Db& db, const QString& school);
// A new product (id 0) or changes to one; its type is made when the school names it first.
// With `png`, the picture is kept under p.picture in the same transaction. Without `setStock`
// a change leaves the stock as purchases and cancellations have left it.
qint64 saveProduct(Db& db, const QString& school, const Product& p, const QString& actor, const QByteArray& png = {},
                   bool setStock = true);
// Off the students' shop and gift list for good; its orders, records and picture stay.
std::optional<QString> retireProduct(Db& db, const QString& school, qint64 id, const QString& actor);
} // namespace store

namespace store {
// --- missions (StoreAdminMissions.cpp), as the app's mission list shows them
struct MissionLevel {
    QString title;
    Gems reward{};
};
struct Mission {
    qint64 id = 0;
    QString tag; // a gem kind's Chinese name, as the app's tag filter lists them
    QString name, info, openDate, closeDate, repeatNote; // repeatNote "": done once
    QList<MissionLevel> levels;                          // one to three
    QStringList grades;                                  // grade names it is open to; empty: every grade
    bool retired = false;
};
QList<Mission> missions(Db& db, const QString& school);
// A new mission (id 0) or changes to one; an error line for a grade the school does not have.
std::variant<qint64, QString> saveMission(Db& db, const QString& school, const Mission& m, const QString& actor);
// Off the app's list; its records stay.
std::optional<QString> retireMission(Db& db, const QString& school, qint64 id, const QString& actor);

// --- product pictures as uploaded, PNG in base64, under the path the app loads
// Inside the caller's transaction.
void savePicture(Db& db, const QString& school, const QString& path, const QByteArray& png);
std::optional<QByteArray> picture(Db& db, const QString& school, const QString& path);
} // namespace store

namespace store {
// --- the school year (StoreAdminYear.cpp)
struct YearMove {
    QString fromClass, toClass; // toClass "": the class leaves the school
};
// Each class to the class of the same letters in the next grade ("4A" to "5A"); the last grade's
// classes leave.
QList<YearMove> proposedYearEnd(Db& db, const QString& school);
struct YearResult {
    QStringList problems;   // any: nothing changed
    QStringList lines;      // what moved, or would
    QStringList unmoved;    // classes with students the map does not name: they stay as they are
    QStringList newClasses; // classes the map moves into that the school does not have
    int moved = 0, left = 0;
};
// Moves every student of each class, archives the leavers (disabled, history kept) and, when
// asked, empties every balance with a record of its own; in one transaction, or only counted on
// a dry run. A class to move into that does not exist yet is made in the next grade only with
// `makeNewClasses`; without it such a map is refused. The day it ran is kept (lastYearEnd).
YearResult yearEnd(Db& db, const QString& school, const QList<YearMove>& moves, bool resetBalances, bool dryRun,
                   const QString& actor, bool makeNewClasses = false);
// The day ("yyyy-MM-dd") the school year was last ended, or "".
QString lastYearEnd(Db& db);
// Whether the last year end ran so recently that it must have been this school year's: a map
// proposed now would move the students it just moved once more.
bool yearEndedRecently(Db& db);
} // namespace store
