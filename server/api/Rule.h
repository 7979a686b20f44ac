#pragma once
// An endpoint's access rule as its row in the table declares it: the session it needs, checked
// first (http/Access.h), and the user its handler is for, which the dispatcher looks up and
// hands to the handler, so that no handler asks who is asking itself.

#include "http/Access.h"
#include "store/Users.h"

namespace api {

// How the user the rule's field names is read. Read: from the session's own copy when the
// session is theirs, for an answer that only reads. Write: afresh from the store, for a handler
// that changes the user or reads them inside a transaction.
enum class Lookup { None, Read, Write };

// The answer an endpoint sends instead of the usual refusal when the named user is unknown or
// has another role.
using Refusal = Reply (*)(const Fields&);

struct Rule : Access {
    Lookup lookup = Lookup::None;
    Role role = Role::Any;
    Refusal refused = nullptr; // nothing: the usual refusal

    // A session rule alone, for a handler that needs no user; not explicit, so a row can name one.
    constexpr Rule(Access a) : Access(a) {}
    constexpr Rule(Access a, Lookup l, Role r, Refusal x) : Access(a), lookup(l), role(r), refused(x) {}
};

// The user the session rule names, as the store or the session holds them; of `role`.
constexpr Rule reads(Access a, Role role = Role::Any, Refusal refused = nullptr) {
    return {a, Lookup::Read, role, refused};
}
constexpr Rule writes(Access a, Role role = Role::Any, Refusal refused = nullptr) {
    return {a, Lookup::Write, role, refused};
}

} // namespace api
