#include "web/Html.h"

#include "web/Page.h"

QString html::esc(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString html::errorPage(const QString& message) {
    const auto [en, tc] = web::splitBilingual(message);
    return web::messagePage(QStringLiteral("Gems"), QStringLiteral("寶石"), web::Msg::Error, en, tc);
}
