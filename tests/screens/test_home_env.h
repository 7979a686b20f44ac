#pragma once
// What the home, profile and password tests share: the loopback server in place of the school's,
// a signed-in session, stand-ins for the screens these screens lead to, and dialog lookups.

#include "LoopbackServer.h"
#include "OpenEnv.h"
#include "StandIns.h"
#include "TestShell.h"

#include "Language.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace home_test {

inline void signIn(const QString& identity, const QString& gender = QStringLiteral("1")) {
    user_info::user_id = QStringLiteral("u-1042");
    user_info::school_id = QStringLiteral("0123456789abcdef0123456789abcdef");
    user_info::identity = identity;
    user_info::user_ac = identity.toInt() > 2 ? QStringLiteral("s1042") : QStringLiteral("t07");
    user_info::name_en = QStringLiteral("Chan Siu Ming");
    user_info::name_tc = QStringLiteral("陳小明");
    user_info::position = QStringLiteral("Teacher");
    user_info::user_class = QStringLiteral("4B");
    user_info::class_num = QStringLiteral("12");
    user_info::gender = gender;
    for (std::size_t i = 0; i < 5; ++i) {
        user_info::gem_name[i] = QStringLiteral("gem%1").arg(i + 1);
        user_info::gem_name_s[i] = user_info::gem_name[i];
        user_info::gem_num[i] = QStringLiteral("0");
        user_info::gem_info[i] = QStringLiteral("gem_info_%1").arg(i + 1);
    }
    user_info::gem_dict.clear();
}

inline QString envelope(bool success, const QJsonValue& result, const QString& reason = {}) {
    QJsonObject o{{"success", success}, {"result", result}};
    if (!reason.isNull()) o.insert("reason", reason);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline const QStringList& englishNames() {
    static const QStringList n{"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"};
    return n;
}

// A gem answer; `nums` may hold numbers, texts or nulls.
inline QString gemAnswer(const QStringList& names, const QJsonArray& nums, const QStringList& infos = {}) {
    QJsonArray kinds;
    for (int i = 0; i < 5; ++i) {
        QJsonObject k{{"name_en", names.value(i)},
                      {"info", infos.isEmpty() ? QStringLiteral("About %1").arg(names.value(i)) : infos.value(i)}};
        if (i < nums.size()) k.insert("num", nums[i]);
        kinds.append(k);
    }
    return envelope(true, QJsonObject{{"gem_name", kinds}});
}

// The dialog on top, or null.
inline UiElement topDialog(TestShell& t) {
    UiElement top;
    for (const UiElement& c : t.find(QStringLiteral("Background")).children())
        if (c.name() == QLatin1String("MessageBox 1") && c.isShown()) top = c;
    return top;
}
inline QString dialogText(TestShell& t) {
    return topDialog(t).find(QStringLiteral("message_text")).text();
}

// Per test case: a fresh server with the app pointed at it, the texts, and a private store.
class Env {
  public:
    Env() {
        qputenv("SCHOOLGEMS_CREDENTIALS", "file");
        if (Language::Language_Dictionary.isEmpty()) RA0_Language::open();
        App_Info::Language_code = QStringLiteral("En");
        SettingsStore::setDataDir(dir.path());
        server = std::make_unique<LoopbackServer>();
        server->installDeployment(true);
    }
    bool ok() const { return dir.isValid() && server->error().isEmpty(); }
    QString error() const { return server->error(); }

    // After the routine for `path` ran: its request arrived and the overlay went away again.
    bool routineDone(const QString& path, int requests = 1) const {
        return QTest::qWaitFor(
            [&] {
                const UiElement overlay = Data_MessageBox::MessageBox;
                return server->requests(path).size() == requests && overlay && !overlay.isShown();
            },
            10000);
    }

    QTemporaryDir dir;
    std::unique_ptr<LoopbackServer> server;
};

} // namespace home_test
