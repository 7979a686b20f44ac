#pragma once
// What the kiosk tests share: the loopback server as the school's, a signed-in teacher with
// the school's gem kinds, and no camera unless a test plays a clip as one.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "CameraFeed.h"
#include "RAA5_Kiosk_Setup.h"
#include "RAA6_Kiosk_QR.h"

namespace kiosk_test {
using namespace home_test;

const QString kAdd = QString::fromLatin1(endpointPath(Endpoint::AddKiosk));
const QString kScan = QString::fromLatin1(endpointPath(Endpoint::ScanKiosk));

inline void signInTeacher() {
    signIn(QStringLiteral("2"));
    storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
}

inline QString kioskAnswer(bool success, const QJsonValue& id = QJsonValue(17)) {
    QJsonObject o{{"success", success}};
    if (success) o.insert("kiosk_id", id);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline QString scanAnswer(bool success, const QString& msg = {}) {
    QJsonObject o{{"success", success}};
    if (!msg.isEmpty()) o.insert("msg", msg);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

template <class T> T* screen(TestShell& t) {
    return qobject_cast<T*>(t.navigator().currentScript());
}

inline void clearKioskStore() {
    for (const QString& k : RAA5_Kiosk_Setup::kStoreKeys)
        SettingsStore::instance().DeleteKey(k);
    SettingsStore::instance().Save();
}
} // namespace kiosk_test
