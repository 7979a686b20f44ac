#pragma once
// What the console's office pages read: the day at a glance and the accounts list, a page at a
// time.
#include <QList>
#include <QString>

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
// `today` "yyyy-MM-dd"; `since` seconds since the epoch. The store forgets failed sign-ins once
// the account signs in again, or after the throttle's window: what is left is still being tried.
DayGlance dayAtAGlance(Db& db, const QString& school, const QString& today, qint64 lowStockAt, qint64 since);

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

// "%text%" for LIKE ... ESCAPE '\', lower-cased, with the text's own wildcards taken literally.
QString likePattern(const QString& text);

} // namespace store
