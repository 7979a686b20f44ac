#include "web/Html.h"

QString html::esc(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString html::page(const QString& title, const QString& body) {
    return QStringLiteral(
               "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1</title><style>"
               "body{font-family:'Noto Sans','Noto Sans CJK TC',sans-serif;margin:0;background:#f4f1fb;color:#222}"
               "header{background:#6a4fb6;color:#fff;padding:14px 18px;font-size:1.3em}"
               "main{padding:14px 18px}section{background:#fff;border-radius:10px;padding:12px 14px;margin:0 0 12px}"
               "table{border-collapse:collapse;width:100%}td,th{padding:6px;border-bottom:1px solid #ddd;text-align:left}"
               "label{display:block;margin:6px 0}input[type=number]{width:5em}input,select{font-size:1em;padding:4px}"
               "button{background:#6a4fb6;color:#fff;border:0;border-radius:8px;padding:10px 22px;font-size:1.1em}"
               ".gems span{display:inline-block;margin:2px 10px 2px 0}.ok{color:#17702f}.err{color:#b00020}"
               "fieldset{border:1px solid #ccc;border-radius:8px;margin:6px 0}"
               "</style></head><body><header>%1</header><main>%2</main></body></html>")
        .arg(esc(title), body);
}

QString html::errorPage(const QString& message) {
    return page(QStringLiteral("Gems"), QStringLiteral("<section><p class=\"err\" id=\"error\">%1</p></section>").arg(esc(message)));
}
