#include "Screens.h"

#include "MessageBox.h"
#include "Navigator.h"
#include "Templates.h"
#include "UiRoutineHost.h"
#include "common/Shell_Preview.h"
#include "common/RA3_Main.h"
#include "common/Gem_Bar.h"
#include "common/Gem_info.h"
#include "common/RA10_Info.h"
#include "common/RA12_Change_Password.h"
#include "staff/RAA1_Main.h"
#include "staff/RAA2_Select_Reward.h"
#include "common/Check.h"
#include "common/RA1_SplashScreen.h"
#include "common/RA2_Login.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Schoolgems_UiPlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_ScreensPlugin)

namespace {
QUrl qml(const char* path) {
    return QUrl(QStringLiteral("qrc:/Schoolgems/Screens/") + QLatin1String(path));
}
} // namespace

// Adding a screen: put RA5_Mission.qml (the design, root element `Background`) and
// RA5_Mission.h/.cpp (a ScreenScript) into common/, student/ or staff/ (the build picks them up
// by folder), and add one line below. Row templates take one Templates::add line, with
// the factory of their row script when they have one.
void Screens::registerAll() {
    Templates::add(QStringLiteral("MessageBox 1"), qml("common/MessageBox_1.qml"), [] { return new MessageBox; });
    Templates::add(QStringLiteral("MessageBox"), qml("common/MessageBox.qml"), [] { return new MessageBox; });
    Templates::add(QStringLiteral("Data_Loading"), qml("common/Data_Loading.qml"));

    ScreenRegistry::add<Shell_Preview>(QStringLiteral("Shell_Preview"), qml("common/Shell_Preview.qml"));
    ScreenRegistry::add<RA3_Main>(QStringLiteral("RA3_Main"), qml("common/RA3_Main.qml"));
    ScreenRegistry::add<RA10_Info>(QStringLiteral("RA10_Info"), qml("common/RA10_Info.qml"));
    Templates::add(QStringLiteral("Gem_Bar"), qml("common/Gem_Bar.qml"), [] { return new Gem_Bar; });
    Templates::add(QStringLiteral("Gem_info"), qml("common/Gem_info.qml"), [] { return new Gem_info; });
    ScreenRegistry::add<RA12_Change_Password>(QStringLiteral("RA12_Change_Password"), qml("common/RA12_Change_Password.qml"));
    ScreenRegistry::add<RAA1_Main>(QStringLiteral("RAA1_Main"), qml("staff/RAA1_Main.qml"));
    ScreenRegistry::add<RAA2_Select_Reward>(QStringLiteral("RAA2_Select_Reward"), qml("staff/RAA2_Select_Reward.qml"));
    ScreenRegistry::add<RA1_SplashScreen>(QStringLiteral("RA1_SplashScreen"), qml("common/RA1_SplashScreen.qml"));
    ScreenRegistry::add<RA2_Login>(QStringLiteral("RA2_Login"), qml("common/RA2_Login.qml"));
    Check::install();

    static UiRoutineHost host;
    RoutineUi::install(&host);
}
