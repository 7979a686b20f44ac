#pragma once
// The app's own texts in English and traditional Chinese, filled once at start-up.

#include <QMap>
#include <QString>

class Language_settings {
  public:
    Language_settings() = default;
    Language_settings(QString en, QString ch_zh);
    QString Language_Show(const QString& input) const;
    QString En;
    QString Ch_Zh;
};

struct Language {
    static QMap<QString, Language_settings> Language_Dictionary;
    // The text for a key in App_Info::Language_code. A key missing from the table is a
    // programming error: it is logged and the key itself is shown rather than crashing.
    static QString text(const QString& key);
};

class RA0_Language {
  public:
    // Fills the table; a second fill is refused so the table never changes once filled.
    // Returns false when refused.
    static bool open();
};
