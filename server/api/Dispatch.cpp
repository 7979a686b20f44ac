// The step between an endpoint's session check and its handler: the user its rule names.
#include "api/Api.h"
#include "api/Endpoints.h"

#include <stdexcept>

Reply api::run(const ServedEndpoint& e, Ctx& c, const Fields& f) {
    const Rule& rule = e.access;
    if ((rule.lookup != Lookup::None) != e.handler.needsUser())
        throw std::logic_error("an endpoint's handler does not take the user its rule names");
    if (rule.lookup == Lookup::None) return e.handler(c, f);
    auto who = rule.lookup == Lookup::Read ? requireUserToRead(c, f, rule.field, rule.role)
                                           : requireUser(c, f, rule.field, rule.role);
    if (auto* r = std::get_if<Reply>(&who)) return rule.refused ? rule.refused(f) : *r;
    return e.handler(c, f, std::get<User>(who));
}
