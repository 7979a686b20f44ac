#pragma once
// The reward records as the app pages through them: a student's own, or the awards a member of
// staff gave.

#include "store/Users.h"

#include <QList>
#include <QString>

class Db;

namespace store {

struct RecordLine {
    QString title, at, message;
    Gems gems{};
    QString studentName; // the student's English name
};
// `given`: the records of awards `userId` gave, else those the user received; both between
// `start` and `end` inclusive, as the records keep their time ("yyyy-MM-dd HH:mm:ss").
qint64 recordCount(Db& db, const QString& userId, bool given, const QString& start, const QString& end);
// Newest first.
QList<RecordLine> recordPage(Db& db, const QString& userId, bool given, const QString& start, const QString& end,
                             int limit, qint64 offset);

} // namespace store
