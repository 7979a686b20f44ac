#include "RAA5_Kiosk_Setup.h"

#include "CredentialStore.h"
#include "Navigator.h"
#include "RAA6_Kiosk_QR.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "SettingsStore.h"

#include <limits>
#include <optional>

const QStringList RAA5_Kiosk_Setup::kStoreKeys{
    QStringLiteral("Kiosk_Info"), QStringLiteral("Kiosk_Gem0"), QStringLiteral("Kiosk_Gem1"),
    QStringLiteral("Kiosk_Gem2"), QStringLiteral("Kiosk_Gem3"), QStringLiteral("Kiosk_Gem4"),
    QStringLiteral("Kiosk_Day"),  QStringLiteral("Kiosk_Hour"), QStringLiteral("Kiosk_Minute")};
const QString RAA5_Kiosk_Setup::kPassCodeKey = QStringLiteral("Kiosk_PassCode");

namespace {
// A 32-bit signed decimal integer with an optional sign; blanks around it are allowed.
std::optional<qint32> readInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}
} // namespace

void RAA5_Kiosk_Setup::opening() {
    password = find(QStringLiteral("password"));
    info = find(QStringLiteral("info"));
    day = find(QStringLiteral("day"));
    hr = find(QStringLiteral("hr"));
    min = find(QStringLiteral("min"));
    SavePreference = find(QStringLiteral("SavePreference"));
    for (int k = 0; k < 5; ++k)
        GemElements.append(find(QStringLiteral("GemElement_%1").arg(k)));

    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!ScreenOpening::requireSignedIn()) return;

    GemCounts = QList<qint32>(GemElements.size(), 0);
    for (const UiElement& g : GemElements)
        GemsCountField.append(g.find(QStringLiteral("num")));
    // Each gem element shows its kind's picture and key.
    for (int k = 0; k < int(GemElements.size()); ++k) {
        const QString key = user_info::gem_name[std::size_t(k)];
        const QString img = user_info::gem_dict.value(key).gem_img;
        GemElements[k]
            .find(QStringLiteral("GemPicture"))
            .setPicture(img.isEmpty() ? QStringLiteral("Images/Gem/gem_%1").arg(k + 1) : img);
        GemElements[k].find(QStringLiteral("GemKey")).setText(key);
    }
    dayHrMinVal = {0, 0, 0};
    if (SettingsStore::instance().HasKey(QStringLiteral("Kiosk_Info"))) fillFromStore();
}

void RAA5_Kiosk_Setup::fillFromStore() {
    SettingsStore& s = SettingsStore::instance();
    info.setText(s.GetString(QStringLiteral("Kiosk_Info")));
    for (int k = 0; k < int(GemCounts.size()); ++k) {
        GemCounts[k] = s.GetInt(QStringLiteral("Kiosk_Gem%1").arg(k), GemCounts[k]);
        GemsCountField[k].setText(QString::number(GemCounts[k]));
    }
    password.setText(CredentialStore::instance().read(kPassCodeKey).value_or(RAA6_Kiosk_QR::passCode));
    const char* keys[] = {"Kiosk_Day", "Kiosk_Hour", "Kiosk_Minute"};
    for (int i = 0; i < 3; ++i) {
        dayHrMinVal[std::size_t(i)] = s.GetInt(QString::fromLatin1(keys[i]), dayHrMinVal[std::size_t(i)]);
        timeField(i).setText(QString::number(dayHrMinVal[std::size_t(i)]));
    }
}

UiElement RAA5_Kiosk_Setup::timeField(int index) const {
    return index == 0 ? day : index == 1 ? hr : min;
}

void RAA5_Kiosk_Setup::ClickAdd(int k) {
    if (isSubmitting || k < 0 || k >= GemCounts.size()) return;
    if (GemCounts[k] < std::numeric_limits<qint32>::max()) ++GemCounts[k];
    GemsCountField[k].setText(QString::number(GemCounts[k]));
}

void RAA5_Kiosk_Setup::ClickReduce(int k) {
    if (isSubmitting || k < 0 || k >= GemCounts.size()) return;
    if (GemCounts[k] - 1 >= 0) --GemCounts[k];
    GemsCountField[k].setText(QString::number(GemCounts[k]));
}

void RAA5_Kiosk_Setup::ChangedValue(int k) {
    // The design reports text changes from its first frame on; only ours count.
    if (k < 0 || k >= GemCounts.size() || k >= GemsCountField.size()) return;
    const UiElement& field = GemsCountField[k];
    const std::optional<qint32> v = isSubmitting ? std::nullopt : readInt(field.text());
    if (v)
        GemCounts[k] = *v;
    else if (field.text() != QString::number(GemCounts[k]))
        field.setText(QString::number(GemCounts[k]));
}

void RAA5_Kiosk_Setup::ChangedValueTime(int index) {
    if (index < 0 || index > 2 || GemCounts.isEmpty()) return;
    const UiElement field = timeField(index);
    qint32& stored = dayHrMinVal[std::size_t(index)];
    const std::optional<qint32> v = isSubmitting ? std::nullopt : readInt(field.text());
    if (v)
        stored = *v;
    else
        field.setText(QString::number(stored));
}

qint32 RAA5_Kiosk_Setup::totalMinutes() const {
    // Days of any size are taken as typed; the sum is held within the field's 32 bits rather
    // than wrapping round to a different running time.
    const qint64 m = qint64(dayHrMinVal[0]) * 1440 + qint64(dayHrMinVal[1]) * 60 + qint64(dayHrMinVal[2]);
    return qint32(std::clamp<qint64>(m, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QString RAA5_Kiosk_Setup::gemNumText() const {
    QStringList parts;
    for (qint32 n : GemCounts)
        parts.append(QString::number(n));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool RAA5_Kiosk_Setup::saveToggleOn() const {
    return SavePreference.property("checked").toBool();
}

void RAA5_Kiosk_Setup::Submit() {
    if (isSubmitting) return;
    isSubmitting = true;
    CreateKiosk();
}

void RAA5_Kiosk_Setup::CreateKiosk() {
    const QString description = info.text();
    const QString pass = password.text();
    RoutineSpec req = makeRequest(Endpoint::AddKiosk, {{"user_id", user_info::user_id},
                                                       {"school_id", user_info::school_id},
                                                       {"info", description},
                                                       {"minute", totalMinutes()},
                                                       {"gem_num", gemNumText()},
                                                       {"password", pass},
                                                       {"remark", QString("")}});
    req.overlay = false;
    // Nothing is shown for a failure; the screen only becomes usable again.
    req.style = FailureStyle::ScreenPanel;
    req.onFailureText = [this](const QString&) { isSubmitting = false; };
    req.expect = Expect{.result = ResultNeed::None};
    req.onRefused = [this](const JsonNode&, const AnswerCheck&) { isSubmitting = false; };
    req.onGood = [this, description, pass](const JsonNode& envelope) {
        RAA6_Kiosk_QR::info = description;
        RAA6_Kiosk_QR::gemCounts = GemCounts;
        RAA6_Kiosk_QR::kioskId = envelope[QStringLiteral("kiosk_id")].asText();
        RAA6_Kiosk_QR::passCode = pass;
        saveOrForget();
        Navigator::open(QStringLiteral("RAA6_Kiosk_QR"));
    };
    runRoutine(this, std::move(req));
}

void RAA5_Kiosk_Setup::saveOrForget() {
    SettingsStore& s = SettingsStore::instance();
    CredentialStore& c = CredentialStore::instance();
    // A pass code left in the plain store by an older build goes either way.
    s.DeleteKey(kPassCodeKey);
    if (saveToggleOn()) {
        s.SetString(QStringLiteral("Kiosk_Info"), info.text());
        for (int k = 0; k < int(GemCounts.size()); ++k)
            s.SetInt(QStringLiteral("Kiosk_Gem%1").arg(k), GemCounts[k]);
        c.write(kPassCodeKey, password.text());
        s.SetInt(QStringLiteral("Kiosk_Day"), dayHrMinVal[0]);
        s.SetInt(QStringLiteral("Kiosk_Hour"), dayHrMinVal[1]);
        s.SetInt(QStringLiteral("Kiosk_Minute"), dayHrMinVal[2]);
    } else {
        for (const QString& key : kStoreKeys)
            s.DeleteKey(key);
        c.remove(kPassCodeKey);
    }
    s.Save();
}

void RAA5_Kiosk_Setup::Back() {
    if (isSubmitting) return;
    isSubmitting = true;
    Navigator::open(QStringLiteral("RAA2_Select_Reward"));
}

void RAA5_Kiosk_Setup::Home_btn() {
    Navigator::open(user_info::identity.toInt() > 2 ? QStringLiteral("RA3_Main") : QStringLiteral("RAA1_Main"));
}
