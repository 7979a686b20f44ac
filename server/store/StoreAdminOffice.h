#pragma once
// What the console's office pages read: the day at a glance and the accounts list, a page at a
// time.
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

namespace store {

struct FailedSignIn {
    QString login;
    qint64 count = 0, last = 0; // last: seconds since the epoch
};
struct DayGlance {
    qint64 waitingOrders = 0, awardsToday = 0;
    struct Low {
        QString name;
        qint64 stock = 0;
    };
    QList<Low> lowStock;          // products at or below the mark, fewest first
    QList<FailedSignIn> refusals; // accounts whose sign-ins failed since then, most tries first
};
// `today` "yyyy-MM-dd"; awards by `giverId` only unless ""; `since` seconds since the epoch. The store forgets failed
// sign-ins once the account signs in again, or after the throttle's window: what is left is still being tried.
DayGlance dayAtAGlance(Db& db, const QString& school, const QString& today, const QString& giverId, qint64 lowStockAt,
                       qint64 since);

struct AccountRow {
    QString login, nameEn, nameTc, role, className, classNo; // role "student", "staff" or "admin"
    bool disabled = false;
};
struct AccountQuery {
    QString text;      // part of the login or of either name, any case; "" for all
    QString className; // "" for every class
    QString after;     // the login the page before ended on
    int limit = 50;
};
// In login order, one more than `limit` when there is a next page.
QList<AccountRow> accountsList(Db& db, const QString& school, const AccountQuery& q);

// Awards newest first by id, a page at a time: what the awards page shows, with the reversal's
// reason on a reversed one.
struct AwardQuery {
    QString studentLogin, className, giverId, source; // "" for any
    QString from, to;                                 // "yyyy-MM-dd", inclusive; "" open
    qint64 before = 0;                                // the last id of the page before; 0 from the newest
    int limit = 50;
};
struct AwardLine {
    qint64 id = 0;
    QString at, studentLogin, studentName, className, classNo, giverName, source, title, reversalReason;
    Gems gems{};
    bool reversed = false;
};
// One more than `limit` when there is a next page.
QList<AwardLine> awardLines(Db& db, const QString& school, const AwardQuery& q);

// Orders handed over or cancelled, newest first by id.
struct OrderQuery {
    QString className;
    qint64 productId = 0; // 0 for any
    qint64 before = 0;
    int limit = 100;
};
struct OrderLine {
    qint64 id = 0;
    QString at, studentLogin, studentName, className, classNo, product, state, stateAt, byName;
};
QList<OrderLine> orderHistory(Db& db, const QString& school, const OrderQuery& q);

// The waiting orders a page at a time in the queue's order (class, class number, when, id), from
// the one after order `after` (0: from the first), by class, product and the days they were made.
struct WaitingQuery {
    QString className, from, to; // from/to: "yyyy-MM-dd" or ""
    qint64 productId = 0;        // 0 for any
    qint64 after = 0;
    int limit = 100;
};
QList<Order> waitingOrders(Db& db, const QString& school, const WaitingQuery& q);

// The names of the classes with accounts in them, and the staff (login, English name) in the
// roster's order: the console's choices, read without reading the whole roster.
QStringList classNamesInUse(Db& db, const QString& school);
QList<QPair<QString, QString>> staffInRosterOrder(Db& db, const QString& school);

// The audit trail newest first by id, filtered.
struct AuditQuery {
    QString action;              // "" for any
    QString actorId;             // "" for anyone
    QString text;                // part of the detail, any case
    QString aboutId, aboutLogin; // a user the detail names by id or by login; "" for any
    qint64 before = 0;
    int limit = 100;
};
struct AuditLine {
    qint64 id = 0;
    QString at, actor, action, detail;
};
QList<AuditLine> auditLines(Db& db, const AuditQuery& q);
QStringList auditActions(Db& db);
// Login and names of the users among `ids` the school has.
struct Named {
    QString login, nameEn, nameTc;
};
QHash<QString, Named> usersByIds(Db& db, const QString& school, const QStringList& ids);

// "%text%" for LIKE ... ESCAPE '\', lower-cased, with the text's own wildcards taken literally.
QString likePattern(const QString& text);

} // namespace store
