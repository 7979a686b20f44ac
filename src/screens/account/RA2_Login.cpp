#include "RA2_Login.h"

#include "Check.h"
#include "CredentialStore.h"
#include "DeploymentSettings.h"
#include "Navigator.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "SettingsStore.h"
#include "SystemBrowser.h"

#include "AppLog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
const QString kKeeplogin = QStringLiteral("Keeplogin");
const QString kUserAc = QStringLiteral("User_AC");
const QString& kUserPw = kRememberedPasswordKey;
} // namespace

float RA2_Login::windowRatio() const {
    QSize size;
    if (QWindow* window = root().window()) size = window->size();
    if (size.isEmpty())
        if (QScreen* screen = QGuiApplication::primaryScreen()) size = screen->size();
    return size.height() > 0 ? float(size.width()) / float(size.height()) : 0.f;
}

void RA2_Login::opening() {
    ratio = windowRatio();
    Check::CheckVersion(this, false);

    // Floats on both sides: as a double, 0.65f sits just below 0.65.
    user_info::Aspect_ratio = ratio < kTallBelow ? QStringLiteral("16:9") : QStringLiteral("4:3");
    Canvas_9_16 = find(QStringLiteral("Canvas_9_16"));
    Canvas_3_4 = find(QStringLiteral("Canvas_3_4"));
    ScreenOpening::showLayoutVariant(this);

    // Only now, so the elements come from the variant on show.
    Version_Text = findShown(QStringLiteral("Version"));
    username_InputField = findShown(QStringLiteral("Username_InputField"));
    password_InputField = findShown(QStringLiteral("Password_InputField"));
    login_Button = findShown(QStringLiteral("login_Button"));
    Version_Text.setText(QStringLiteral("Version : ") + App_Info::Version);
    // The deployment's own school in both shapes; without its names the banner keeps the demo
    // school's.
    const DeploymentSettings& deployment = Deployment::current();
    for (const UiElement& variant : {Canvas_9_16, Canvas_3_4}) {
        if (!deployment.school_name_en.isEmpty()) variant.setProperty("schoolEn", deployment.school_name_en);
        if (!deployment.school_name_tc.isEmpty()) variant.setProperty("schoolTc", deployment.school_name_tc);
    }

    SettingsStore& store = SettingsStore::instance();
    if (store.HasKey(kKeeplogin)) toggle().setProperty("checked", store.GetInt(kKeeplogin) != 0);
    if (store.HasKey(kUserAc)) {
        const QString account = store.GetString(kUserAc);
        username_InputField.setText(account);
        qCDebug(lcScreens).noquote() << "AC:" + account;
    }
    if (remembering()) {
        if (const std::optional<QString> pw = CredentialStore::instance().read(kUserPw)) {
            password_InputField.setText(*pw);
            Upload();
        }
    }
}

UiElement RA2_Login::toggle() const {
    return findShown(QStringLiteral("Keeploin_Toggle"));
}

bool RA2_Login::remembering() const {
    return toggle().property("checked").toBool();
}

void RA2_Login::loginOnClick() {
    if (sending_) return; // the button is off meanwhile; nothing more goes out
    Check::CheckVersion(this, false);
    Upload();
}

void RA2_Login::Keeplogin() {
    qCInfo(lcScreens).noquote() << "Keeplogin";
}

void RA2_Login::Elearn_btn() {
    const QUrl portal(Deployment::current().elearning_portal);
    if (!portal.isValid() || portal.isRelative()) {
        qCInfo(lcScreens).noquote() << "no e-learning portal set";
        return;
    }
    if (!SystemBrowser::current().open(portal)) qCInfo(lcScreens).noquote() << "no browser took" << portal.toString();
}

void RA2_Login::setSending(bool on) {
    sending_ = on;
    login_Button.setInteractable(!on);
    login_Button.setProperty("busy", on);
}

void RA2_Login::Upload() {
    if (sending_) {
        qCInfo(lcScreens).noquote() << "a login is already on its way";
        return;
    }
    // What is remembered is what the server accepted, even if the fields change meanwhile.
    const QString account = username_InputField.text();
    const QString password = password_InputField.text();
    RoutineSpec req = makeRequest(
        Endpoint::Login, {{"user_name", account}, {"user_password", password}, {"school_id", user_info::school_id}});

    req.style = FailureStyle::HostAwareDialog;
    req.overlay = false;
    req.onAnswer = [this](const JsonNode&, const QString& text) { date = text; };
    // The reason read as text; the fixed words when it is missing, null or empty.
    req.expect =
        Expect{.refused = {.field = "reason", .text = "Please contact the administrator if you fail to log in"}};
    req.onGood = [this, account, password](const JsonNode& envelope) {
        loggedIn(envelope["result"], account, password);
    };
    req.onSettled = [this] { setSending(false); };
    setSending(true);
    runRoutine(this, std::move(req));
}

void RA2_Login::loggedIn(const JsonNode& result, const QString& account, const QString& password) {
    qCInfo(lcScreens).noquote() << "登入成功";
    SettingsStore& store = SettingsStore::instance();
    store.SetString(kUserAc, account);
    const bool keep = remembering();
    store.SetInt(kKeeplogin, keep ? 1 : 0);
    CredentialStore& credentials = CredentialStore::instance();
    if (keep) {
        if (!credentials.write(kUserPw, password))
            qCWarning(lcScreens).noquote() << "the password could not be remembered";
    } else if (credentials.has(kUserPw)) {
        credentials.remove(kUserPw);
    }

    user_info::user_ac = account;
    user_info::identity = result["identity"].asText();
    user_info::user_id = result["user_id"].asText();
    user_info::school_id = result["school_id"].asText();
    user_info::name_en = result["name"]["en"].asText();
    user_info::name_tc = result["name"]["tc"].asText();
    user_info::position = result["position_en"].asText();
    user_info::user_class = result["class"].asText();
    user_info::class_num = result["class_num"].asText();
    user_info::gender = result["gender"].asText();
    user_info::head_style_path = result["head_style_path"].asText();
    user_info::face_style_path = result["face_style_path"].asText();
    user_info::background_style_path = result["background_style_path"].asText();
    qCDebug(lcScreens).noquote() << "Identity : " + user_info::identity;
    qCDebug(lcScreens).noquote() << "user_id :" << user_info::user_id << "school_id :" << user_info::school_id
                                 << "name :" << user_info::name_en << user_info::name_tc
                                 << "class :" << user_info::user_class << user_info::class_num
                                 << "gender :" << user_info::gender;

    if (App_Info::loginlock) {
        qCInfo(lcScreens).noquote() << "the app is out of date: staying on the login screen";
        return;
    }
    if (!user_info::identityIsNumber()) {
        qCInfo(lcScreens).noquote() << "identity is not a number: no home screen";
        return;
    }
    ScreenOpening::openHome();
}
