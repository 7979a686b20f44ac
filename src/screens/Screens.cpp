#include "Screens.h"

#include "MessageBox.h"
#include "Navigator.h"
#include "ScreenRegistry.h"
#include "Templates.h"
#include "UiRoutineHost.h"
#include "account/Gem_Bar.h"
#include "account/Gem_info.h"
#include "account/RA10_Info.h"
#include "account/RA12_Change_Password.h"
#include "account/RA1_SplashScreen.h"
#include "account/RA2_Login.h"
#include "common/Check.h"
#include "common/Shell_Preview.h"
#include "home/RA3_Main.h"
#include "home/RAA1_Main.h"
#include "missions/Level_Gem.h"
#include "missions/Mission.h"
#include "missions/MyPlan.h"
#include "missions/RA11_Record.h"
#include "missions/RA15_My_Plan.h"
#include "missions/RA4_Plan.h"
#include "missions/RA5_1_Mission_Details.h"
#include "missions/RA5_2_Mission_Reward.h"
#include "missions/RA5_3_Mission_Batch_Reward.h"
#include "missions/RA5_Mission.h"
#include "missions/Record_Gem.h"
#include "missions/Record_msgbox.h"
#include "shop/Gift.h"
#include "shop/Pay_Gem.h"
#include "shop/RA13_Shop.h"
#include "shop/RA6_Gift.h"
#include "shop/RA7_Select_Ranking.h"
#include "shop/RA8_Ranking_A.h"
#include "shop/RA9_Ranking_B.h"
#include "shop/Rank_A_Box.h"
#include "shop/Rank_B_Box.h"
#include "shop/Shop_Item.h"
#include "staff/Kiosk_QR_Gem_Label.h"
#include "staff/Kiosk_QR_ShowStarRegion.h"
#include "staff/RAA2_Select_Reward.h"
#include "staff/RAA3_Reward_QR.h"
#include "staff/RAA4_Reward_Batch.h"
#include "staff/RAA5_Kiosk_Setup.h"
#include "staff/RAA6_Kiosk_QR.h"
#include "staff/scan_QRCode.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Schoolgems_UiPlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_Screens_commonPlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_Screens_accountPlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_Screens_homePlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_Screens_missionsPlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_Screens_shopPlugin)
Q_IMPORT_QML_PLUGIN(Schoolgems_Screens_staffPlugin)

namespace {
QUrl qml(const char* path) {
    return QUrl(QStringLiteral("qrc:/Schoolgems/Screens/") + QLatin1String(path));
}
} // namespace

// Adding a screen: put RA5_Mission.qml (the design, root element `Background`),
// RA5_Mission.h/.cpp (a ScreenScript) and its own row templates into the folder of its
// subsystem (account/, home/, missions/, shop/ or staff/; common/ only for what several use).
// The build picks them up by folder; add one line below. A subsystem sees only itself and
// common/, in its scripts and in its designs (`import Schoolgems.Screens.common`). Row templates take one
// Templates::add line, with the factory of their row script when they have one.
void Screens::registerAll() {
    // Shared by several subsystems.
    Templates::add(QStringLiteral("MessageBox 1"), qml("common/MessageBox_1.qml"), [] { return new MessageBox; });
    Templates::add(QStringLiteral("MessageBox"), qml("common/MessageBox.qml"), [] { return new MessageBox; });
    Templates::add(QStringLiteral("Data_Loading"), qml("common/Data_Loading.qml"));
    ScreenRegistry::add<Shell_Preview>(QStringLiteral("Shell_Preview"), qml("common/Shell_Preview.qml"));

    // Account: splash, login, profile, password.
    ScreenRegistry::add<RA1_SplashScreen>(QStringLiteral("RA1_SplashScreen"), qml("account/RA1_SplashScreen.qml"));
    ScreenRegistry::add<RA2_Login>(QStringLiteral("RA2_Login"), qml("account/RA2_Login.qml"));
    ScreenRegistry::add<RA10_Info>(QStringLiteral("RA10_Info"), qml("account/RA10_Info.qml"));
    Templates::add(QStringLiteral("Gem_Bar"), qml("account/Gem_Bar.qml"), [] { return new Gem_Bar; });
    Templates::add(QStringLiteral("Gem_info"), qml("account/Gem_info.qml"), [] { return new Gem_info; });
    ScreenRegistry::add<RA12_Change_Password>(QStringLiteral("RA12_Change_Password"),
                                              qml("account/RA12_Change_Password.qml"));

    // Home: both homes.
    ScreenRegistry::add<RA3_Main>(QStringLiteral("RA3_Main"), qml("home/RA3_Main.qml"));
    ScreenRegistry::add<RAA1_Main>(QStringLiteral("RAA1_Main"), qml("home/RAA1_Main.qml"));

    // Missions: list, details, web pages.
    ScreenRegistry::add<RA5_Mission>(QStringLiteral("RA5_Mission"), qml("missions/RA5_Mission.qml"));
    for (const char* line : {"Mission_Line_1", "Mission_Line_2", "Mission_Line_3"})
        Templates::add(QLatin1String(line), qml((std::string("missions/") + line + ".qml").c_str()),
                       [] { return new Mission; });
    ScreenRegistry::add<RA5_1_Mission_Details>(QStringLiteral("RA5_1_Mission_Details"),
                                               qml("missions/RA5_1_Mission_Details.qml"));
    Templates::add(QStringLiteral("Level_Gem_Line_1"), qml("missions/Level_Gem_Line_1.qml"),
                   [] { return new Level_Gem; });
    Templates::add(QStringLiteral("Level_Gem_Line_2"), qml("missions/Level_Gem_Line_2.qml"),
                   [] { return new Level_Gem; });
    ScreenRegistry::add<RA4_Plan>(QStringLiteral("RA4_Plan"), qml("missions/RA4_Plan.qml"));
    ScreenRegistry::add<RA5_2_Mission_Reward>(QStringLiteral("RA5_2_Mission_Reward"),
                                              qml("missions/RA5_2_Mission_Reward.qml"));
    ScreenRegistry::add<RA5_3_Mission_Batch_Reward>(QStringLiteral("RA5_3_Mission_Batch_Reward"),
                                                    qml("missions/RA5_3_Mission_Batch_Reward.qml"));

    // Missions: plans and reward records.
    ScreenRegistry::add<RA15_My_Plan>(QStringLiteral("RA15_My_Plan"), qml("missions/RA15_My_Plan.qml"));
    Templates::add(QStringLiteral("MyPlan"), qml("missions/MyPlan_Line.qml"), [] { return new MyPlan; });
    ScreenRegistry::add<RA11_Record>(QStringLiteral("RA11_Record"), qml("missions/RA11_Record.qml"));
    Templates::add(QStringLiteral("Record_msgbox"), qml("missions/Record_msgbox.qml"),
                   [] { return new Record_msgbox; });
    Templates::add(QStringLiteral("Record_Gem"), qml("missions/Record_Gem.qml"), [] { return new Record_Gem; });

    // Shop: catalogue, buy page, gifts.
    ScreenRegistry::add<RA13_Shop>(QStringLiteral("RA13_Shop"), qml("shop/RA13_Shop.qml"));
    Templates::add(QStringLiteral("Shop_Item"), qml("shop/Shop_Item.qml"), [] { return new Shop_Item; });
    Templates::add(QStringLiteral("Pay_Gem"), qml("shop/Pay_Gem.qml"), [] { return new Pay_Gem; });
    Templates::add(QStringLiteral("Shop_GiftFrame"), qml("shop/Shop_GiftFrame.qml"));
    ScreenRegistry::add<RA6_Gift>(QStringLiteral("RA6_Gift"), qml("shop/RA6_Gift.qml"));
    Templates::add(QStringLiteral("Gift"), qml("shop/Gift.qml"), [] { return new Gift; });

    // Shop: rankings and their filter.
    ScreenRegistry::add<RA7_Select_Ranking>(QStringLiteral("RA7_Select_Ranking"), qml("shop/RA7_Select_Ranking.qml"));
    ScreenRegistry::add<RA8_Ranking_A>(QStringLiteral("RA8_Ranking_A"), qml("shop/RA8_Ranking_A.qml"));
    ScreenRegistry::add<RA9_Ranking_B>(QStringLiteral("RA9_Ranking_B"), qml("shop/RA9_Ranking_B.qml"));
    Templates::add(QStringLiteral("Rank_A_Box"), qml("shop/Rank_A_Box.qml"), [] { return new Rank_A_Box; });
    Templates::add(QStringLiteral("Rank_B_Box"), qml("shop/Rank_B_Box.qml"), [] { return new Rank_B_Box; });

    // Staff: reward choice, QR reward, kiosk.
    ScreenRegistry::add<RAA2_Select_Reward>(QStringLiteral("RAA2_Select_Reward"), qml("staff/RAA2_Select_Reward.qml"));
    ScreenRegistry::add<RAA3_Reward_QR>(QStringLiteral("RAA3_Reward_QR"), qml("staff/RAA3_Reward_QR.qml"));
    ScreenRegistry::add<RAA4_Reward_Batch>(QStringLiteral("RAA4_Reward_Batch"), qml("staff/RAA4_Reward_Batch.qml"));
    ScreenRegistry::add<RAA5_Kiosk_Setup>(QStringLiteral("RAA5_Kiosk_Setup"), qml("staff/RAA5_Kiosk_Setup.qml"));
    ScreenRegistry::add<RAA6_Kiosk_QR>(QStringLiteral("RAA6_Kiosk_QR"), qml("staff/RAA6_Kiosk_QR.qml"));
    Templates::add(QStringLiteral("Kiosk_QR_Gem_Label"), qml("staff/Kiosk_QR_Gem_Label.qml"),
                   [] { return new Kiosk_QR_Gem_Label; });
    // The stand-alone scanner, for whatever screen wants to carry one.
    Templates::add(QStringLiteral("scan_QRCode"), qml("staff/scan_QRCode.qml"), [] { return new scan_QRCode; });

    Check::install();

    static UiRoutineHost host;
    RoutineUi::install(&host);
}
