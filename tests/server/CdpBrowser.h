#pragma once
// Headless Chromium driven over its DevTools pipe: open a page, run a line of script in it,
// wait for the next page load. Enough to fill in and submit a form as a user would.

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

class CdpBrowser {
  public:
    ~CdpBrowser();
    // `spki`: the only certificate key the browser accepts beyond its own trust store.
    std::optional<QString> start(const QString& spki);
    bool navigate(const QString& url);
    // The value of a script expression, or a missing value on an error.
    QJsonValue eval(const QString& expression);
    // Runs a script that leads to a new page (a form submit) and waits for that page.
    bool evalAndWaitForLoad(const QString& expression);
    // The whole page as a PNG at a viewport `width` CSS pixels wide (the height grows to fit).
    bool screenshot(const QString& file, int width);

  private:
    std::optional<QJsonObject> command(const QString& method, const QJsonObject& params, bool inSession = true);
    std::optional<QJsonObject> next(); // one message, waiting up to the deadline
    bool waitForEvent(const QString& method);

    QProcess proc_;
    QTemporaryDir profile_;
    int toBrowser_ = -1, fromBrowser_ = -1;
    QByteArray buffer_;
    QList<QJsonObject> events_;
    QString session_;
    int nextId_ = 1;
};
