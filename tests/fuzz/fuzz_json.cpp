// The lenient JSON reader: any text, then every reading a screen may make of every node.
#include "JsonNode.h"

#include <cstddef>
#include <cstdint>

namespace {
void walk(const JsonNode& n, int depth) {
    (void)n.asText();
    (void)n.asBool();
    (void)n.asInt();
    (void)n.asDouble();
    (void)n.asCount();
    (void)n.toJson();
    (void)n.isMissing();
    if (depth >= 4) return;
    const int items = std::min(n.count(), 8);
    for (int i = -1; i <= items; ++i)
        walk(n[i], depth + 1);
    for (const char* name : {"success", "result", "reason", "num", "gem_name", ""})
        walk(n[name], depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto n = JsonNode::parse(in)) walk(*n, 0);
    if (const auto e = JsonNode::parseObject(QString::fromUtf8(in))) {
        (void)resultPresent(*e);
        walk(*e, 0);
    }
    return 0;
}
