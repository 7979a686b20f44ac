#pragma once
// The store's side of the family pages: the codes a school prints for a student's guardians
// (kept only as hashes, each good for one guardian once, until it expires), the guardians'
// accounts and sessions, the links between a guardian and a child, and what a guardian may read
// of a linked child. Guardians are not users of the app. Every change writes its audit row.

#include "store/Users.h"

#include <QList>
#include <QString>

#include <optional>

class Db;

namespace store::family {

// The school's switches, kept with its other settings.
struct Switches {
    bool view = false;       // guardians see anything at all
    bool staffNames = false; // records name the staff member who gave them
    QString since;           // "yyyy-MM-dd": history shown from that day; empty: all of it
    int codeDays = 60;       // how long a printed code stays good
};
Switches switches(Db& db);
void setSwitches(Db& db, const QString& actor, const Switches& s);

// A fresh code for each student named (ids), every unused earlier code of theirs voided: a
// reprint. Codes in the same order; empty for one that is no live student of the school.
QStringList printCodes(Db& db, const QString& school, const QStringList& studentIds, const QString& actor, qint64 now);
// A code has the shape of a printed one (20 base32 letters, blanks and case ignored).
bool codeShaped(const QString& code);
QString normalCode(const QString& code);

enum class CodeResult { Linked, Unknown, Used, Expired, EmailTaken };
struct CodeUse {
    CodeResult result = CodeResult::Unknown;
    qint64 guardianId = 0;
    QString studentId;
};
// Signs a new guardian up with a code, in one transaction: the account, its first link and the
// code used up, or nothing at all.
CodeUse signUp(Db& db, const QString& school, const QString& code, const QString& email, const QString& pwHash,
               qint64 now);
// Links one more child to a guardian with a code.
CodeUse linkChild(Db& db, const QString& school, const QString& code, qint64 guardianId, qint64 now);

struct Guardian {
    qint64 id = 0;
    QString email, pwHash, language, madeAt;
    bool recap = false;
};
std::optional<Guardian> guardianByEmail(Db& db, const QString& school, const QString& email);
std::optional<Guardian> guardianById(Db& db, const QString& school, qint64 id);
// Ends every session of the guardian; the caller opens a new one for the device that asked.
void setPassword(Db& db, qint64 guardianId, const QString& pwHash);
void setPreferences(Db& db, qint64 guardianId, bool recap, const QString& language);

// Sessions, by the hash of their token; expired ones go as new ones come.
void openSession(Db& db, const QString& tokenHash, qint64 guardianId, qint64 expires, qint64 now);
// The guardian of a live session.
std::optional<qint64> sessionGuardian(Db& db, const QString& tokenHash, qint64 now);
void closeSession(Db& db, const QString& tokenHash);

struct Child {
    QString id, nameEn, nameTc, className, classNum, gradeId, since;
    Gems gems{};
};
// The guardian's children the school still has (not disabled, not archived).
QList<Child> children(Db& db, const QString& school, qint64 guardianId);
// One of them, read afresh: the link and the live student both checked.
std::optional<Child> child(Db& db, const QString& school, qint64 guardianId, const QString& studentId);

struct LinkRow {
    qint64 id = 0;
    qint64 guardianId = 0;
    QString studentId, login, studentName, className, email, since;
};
// Every link of the school's students, by class, class number and e-mail; or of one class.
QList<LinkRow> links(Db& db, const QString& school, const QString& className = {});
// False when there was no such link.
bool unlink(Db& db, const QString& school, qint64 linkId, const QString& actor);

struct ChildRecord {
    qint64 id = 0;
    QString at, title, reason, giverEn, giverTc, source;
    Gems gems{};
};
// The child's records from `since` ("yyyy-MM-dd HH:mm:ss" or empty) up to `until` (empty: now),
// newest first, shop spending left out; the giver's names only when `names`.
QList<ChildRecord> childRecords(Db& db, const QString& studentId, const QString& since, const QString& until,
                                bool names, int limit);
struct ChildOrder {
    qint64 id = 0;
    QString at, product, state, stateAt; // state "": waiting, "handed", "cancelled"
    qint64 price = 0;
};
QList<ChildOrder> childOrders(Db& db, const QString& studentId, const QString& since, const QString& until, int limit);

// The weekly recap: the guardians who asked for it, and the weeks ("2027-W01") already sent.
QList<Guardian> recapGuardians(Db& db, const QString& school);
bool recapSent(Db& db, qint64 guardianId, const QString& week);
void markRecapSent(Db& db, qint64 guardianId, const QString& week);
// The unsubscribe link's signature for a guardian: keyed with the store's own secret, made the
// first time it is asked for, so any process on the store checks it without a session.
QString unsubscribeSignature(Db& db, qint64 guardianId);
bool unsubscribe(Db& db, const QString& school, qint64 guardianId, const QString& signature);

} // namespace store::family
