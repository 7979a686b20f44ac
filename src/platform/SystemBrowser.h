#pragma once
// Hands an address to the device's own browser, outside the app.

#include <QUrl>

class SystemBrowser {
  public:
    virtual ~SystemBrowser() = default;
    // False when the platform had no browser to take it.
    virtual bool open(const QUrl& url) = 0;

    static SystemBrowser& current();
    // Tests put a stand-in here; nullptr goes back to the platform's.
    static void install(SystemBrowser* browser);
};
