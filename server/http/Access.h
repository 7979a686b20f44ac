#pragma once
// What session an operation needs. One rule per endpoint, checked before its handler runs, so a
// handler only ever sees requests from the user its fields name.

#include "api/Protocol.h"

struct Session;
namespace httplib {
struct Request;
}

struct Access {
    enum class Need { Nothing, SchoolMember, TheUser, StaffUser };
    Need need = Need::TheUser;
    const char* field = "user_id"; // the field naming the user the request is for

    static constexpr Access open() { return {Need::Nothing, nullptr}; }
    // Any signed-in user of the school the request names.
    static constexpr Access member() { return {Need::SchoolMember, nullptr}; }
    // The signed-in user must be the one `field` names.
    static constexpr Access user(const char* field = "user_id") { return {Need::TheUser, field}; }
    // The same, and a member of staff.
    static constexpr Access staff(const char* field = "user_id") { return {Need::StaffUser, field}; }
};

// The refusal to send, or nothing when the session may make the request. `school` stands in for
// the request's school_id when it has none (a GET).
std::optional<Reply> checkAccess(const Access& a, const Session* s, const Fields& f, const QString& school);
// The envelope of every session refusal, with the members each screen reads its message from.
Reply sessionRefusal(const QString& reasonEn, const QString& reasonTc, const QString& user);

// A browser says which page a request comes from; a page of another site must not act with the
// user's cookie: true for a foreign `Origin` (`null` included) or `Sec-Fetch-Site: cross-site`.
// The app sends neither header, so nothing it sends is refused here.
bool fromAnotherSite(const httplib::Request& req, bool secure);
