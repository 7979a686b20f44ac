#pragma once
// The server names mission tags in Chinese; the app shows and keeps the English name and
// pictures a tag with the tag picture of one gem kind.

#include <QString>

#include <array>

namespace MissionTags {
struct Tag {
    const char16_t* server;
    const char* english;
    const char* gemKey;
};

inline const std::array<Tag, 5>& table() {
    static const std::array<Tag, 5> t{{{u"責任", "Responsibility", "R"},
                                       {u"禮儀", "Etiquette", "E"},
                                       {u"學業", "Academics", "A"},
                                       {u"活動", "Co-curriculars", "C"},
                                       {u"健康", "Health", "H"}}};
    return t;
}

// Empty for a tag outside the table.
inline QString english(const QString& server) {
    for (const Tag& t : table())
        if (server == QString::fromUtf16(t.server)) return QString::fromLatin1(t.english);
    return {};
}

inline QString server(const QString& english) {
    for (const Tag& t : table())
        if (english == QLatin1String(t.english)) return QString::fromUtf16(t.server);
    return {};
}

inline QString gemKey(const QString& english) {
    for (const Tag& t : table())
        if (english == QLatin1String(t.english)) return QString::fromLatin1(t.gemKey);
    return {};
}
} // namespace MissionTags
