#include "Reachability.h"

#include <QNetworkInformation>

namespace {
class PlatformReachability : public Reachability {
  public:
    bool reachable() override {
        if (!tried_) {
            tried_ = true;
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        }
        const QNetworkInformation* info = QNetworkInformation::instance();
        if (!info) return true;
        return info->reachability() != QNetworkInformation::Reachability::Disconnected;
    }

  private:
    bool tried_ = false;
};

Reachability*& installed() {
    static Reachability* r = nullptr;
    return r;
}
} // namespace

Reachability& Reachability::current() {
    static PlatformReachability platform;
    return installed() ? *installed() : platform;
}

void Reachability::install(Reachability* r) {
    installed() = r;
}
