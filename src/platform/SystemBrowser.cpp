#include "SystemBrowser.h"

#include <QDesktopServices>

namespace {
class PlatformBrowser : public SystemBrowser {
  public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

SystemBrowser*& installed() {
    static SystemBrowser* b = nullptr;
    return b;
}
} // namespace

SystemBrowser& SystemBrowser::current() {
    static PlatformBrowser platform;
    return installed() ? *installed() : platform;
}

void SystemBrowser::install(SystemBrowser* browser) {
    installed() = browser;
}
