#pragma once
// Pieces shared by the award pages.
#include "store/Users.h"
#include "web/Page.h"

#include <QList>

namespace httplib {
struct Request;
struct Response;
class Server;
} // namespace httplib
class Db;

namespace web {
QString param(const httplib::Request& req, const char* name);
QStringList params(const httplib::Request& req, const char* name);
// A field of a POST's own body (a form or a multipart upload), never of its query string: a
// form token is taken only from there.
QString bodyParam(const httplib::Request& req, const char* name);
// A form token compared in time that does not depend on where it first differs.
bool sameToken(const QString& given, const QString& expected);
void send(httplib::Response& res, int status, const QString& html);
// The hidden form-token field every form of a page made for `userId` carries, and its value.
QString formToken(const httplib::Request& req, const QString& userId);
QString formTokenValue(const httplib::Request& req, const QString& userId);
// The token of the sign-out form every page carries while a browser is signed in; "" otherwise.
QString signOutFormToken();
// Every POST of a page starts with this: true when the form's token was not made for this
// session cookie and this user, and the refusal has been sent.
bool refuseForgedForm(const httplib::Request& req, httplib::Response& res, const QString& userId);

std::optional<User> staffOf(Db& db, const QString& school, const QString& uid);
// The students a form's `student` fields name (each by user id, or as a scanned code: a card, or
// the account name while the school lets ids scan; blanks around it ignored), each once however
// many spellings of them the form holds, in the order of their ids; beside them a line for each
// field refused, with why (no student of the school, or a disabled account), so one bad line never
// holds up the others' awards.
struct Named {
    QList<User> chosen;
    QStringList refused;
};
Named studentsNamed(Db& db, const QString& school, const QStringList& codes);
// Inside the award's transaction: holds the rows of all the students it awards.
void lockStudents(Db& db, const QList<User>& chosen);
// The page for an award the store could not carry out now: nothing was awarded.
void sendBusy(httplib::Response& res);
QList<User> students(Db& db, const QString& school);
// The templates' data for the shared partials:
// "student_classes" of {{>students}}: one checkbox per student, grouped by class;
Data studentClasses(const QList<User>& list);
// "student_options" of {{>student_select}}: one choice;
Data studentOptions(const QList<User>& list);
// "gem_inputs" of {{>gems}}: five number inputs g0..g4 between lo and hi, starting at start;
Data gemInputs(const QList<GemKind>& kinds, const Gems& lo, const Gems& hi, const Gems& start);
// "hidden" of {{>hidden}}: the request's own values of `names`, plus the form token for `userId`.
Data hiddenFields(const httplib::Request& req, std::initializer_list<const char*> names, const QString& userId);
// Chips of a gem count, {index, text}, as gemsText names them.
Data gemChips(const QList<GemKind>& kinds, const Gems& g, bool signedCounts);
// One row of an award's result list.
Data resultLine(bool ok, const QString& text);
// Reads g0..g4 from the form and checks each lies within [lo, hi].
std::optional<Gems> readGems(const httplib::Request& req, const Gems& lo, const Gems& hi);
QString gemsText(const QList<GemKind>& kinds, const Gems& g, bool signedCounts);
// "Ada Chan (4A 1): Responsibility 12, ..." after an award.
QString balanceLine(Db& db, const QString& school, const QString& studentId, const QList<GemKind>& kinds);

class Pages;
void serveMissionPages(Pages& s, Db& db, const QString& school);
void serveRewardPage(Pages& s, Db& db, const QString& school, const QString& appCode);
} // namespace web
