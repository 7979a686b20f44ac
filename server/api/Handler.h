#pragma once
// The handler of an endpoint's row: one that needs no user, or one that is handed the user its
// row's rule names (api/Rule.h).

#include "api/Protocol.h"

struct User;

namespace api {

class Handler {
  public:
    using Open = Reply (*)(Ctx&, const Fields&);
    using ForUser = Reply (*)(Ctx&, const Fields&, const User&);

    // Not explicit: a row names the function.
    constexpr Handler(Open f) : open_(f) {}
    constexpr Handler(ForUser f) : forUser_(f) {}

    bool needsUser() const { return forUser_ != nullptr; }
    Reply operator()(Ctx& c, const Fields& f) const { return open_(c, f); }
    Reply operator()(Ctx& c, const Fields& f, const User& u) const { return forUser_(c, f, u); }
    // Whether the row's handler is this function (the version check is served over plain HTTP).
    friend bool operator==(const Handler& h, Open f) { return h.open_ == f; }

  private:
    Open open_ = nullptr;
    ForUser forUser_ = nullptr;
};

} // namespace api
