// The server's request decoder: any form body, its msg field unsealed (or taken open) and read
// as the handlers read fields.
#include "DeploymentSettings.h"
#include "api/Protocol.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Deployment::install(Deployment::compiledIn());
        return true;
    }();
    (void)ready;
    httplib::Params params;
    httplib::detail::parse_query_text(std::string(reinterpret_cast<const char*>(data), size), params);
    const auto it = params.find("msg");
    const QString msg = it == params.end() ? QString() : QString::fromStdString(it->second);
    for (bool sealed : {true, false}) {
        const auto o = decodeFormMsg(msg, sealed);
        if (!o) continue;
        const Fields f(*o);
        for (const char* name : {"user_id", "school_id", "amount", "page", "minutes", "product_id", "type", "gems"}) {
            (void)f.text(name);
            (void)f.integer(name);
        }
    }
    return 0;
}
