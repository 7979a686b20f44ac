#include "KioskOffline.h"

#include "RAA6_Kiosk_QR.h"

#include "CredentialStore.h"
#include "DeploymentSettings.h"
#include "Language.h"
#include "Navigator.h"
#include "Records.h"
#include "Routine.h"

#include "AppLog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>

using namespace std::chrono_literals;

std::chrono::milliseconds KioskOffline::retryEvery = 30s;

namespace {
// One list per staff member: the next kiosk session of the same member on this phone sends them.
QString waitingKey(const QString& staff) {
    return QStringLiteral("Kiosk_Waiting_") + staff;
}
QString refusedKey(const QString& staff) {
    return QStringLiteral("Kiosk_Refused_") + staff;
}

QJsonArray readList(const QString& key) {
    const std::optional<QString> text = CredentialStore::instance().read(key);
    if (!text) return {};
    return QJsonDocument::fromJson(text->toUtf8()).array();
}

QString newScanKey() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

QString shownTime(const QString& iso) {
    return QDateTime::fromString(iso, Qt::ISODate).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
} // namespace

KioskQueue::KioskQueue(QString staffId) : staffId_(std::move(staffId)) {
    for (const QJsonValue& v : readList(waitingKey(staffId_))) {
        const QJsonObject o = v.toObject();
        Waiting w{o.value("key").toString(), o.value("code").toString(), o.value("kiosk").toString(),
                  o.value("at").toString()};
        if (!w.key.isEmpty()) waiting_.append(w);
    }
    for (const QJsonValue& v : readList(refusedKey(staffId_))) {
        const QJsonObject o = v.toObject();
        refused_.append({o.value("code").toString(), o.value("at").toString(), o.value("reason").toString()});
    }
}

std::pair<QString, QString> KioskQueue::stamp() {
    const QDateTime now = QDateTime::currentDateTime();
    return {newScanKey(), now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate)};
}

bool KioskQueue::keep(const Waiting& scan) {
    waiting_.append(scan);
    if (save()) return true;
    waiting_.removeLast();
    return false;
}

void KioskQueue::sent(const QString& key, bool write) {
    waiting_.removeIf([&](const Waiting& w) { return w.key == key; });
    if (write) save();
}

void KioskQueue::refusedOnSending(const QString& key, const QString& reason, bool write) {
    for (const Waiting& w : std::as_const(waiting_))
        if (w.key == key) refused_.append({w.code, w.readAt, reason});
    sent(key, write);
}

void KioskQueue::clearRefused() {
    refused_.clear();
    save();
}

bool KioskQueue::save() {
    // Student codes and times: kept encrypted at rest like the pass code, never in the settings file.
    QJsonArray waiting, refused;
    for (const Waiting& w : std::as_const(waiting_))
        waiting.append(QJsonObject{{"key", w.key}, {"code", w.code}, {"kiosk", w.kioskId}, {"at", w.readAt}});
    for (const Refused& r : std::as_const(refused_))
        refused.append(QJsonObject{{"code", r.code}, {"at", r.readAt}, {"reason", r.reason}});
    CredentialStore& store = CredentialStore::instance();
    auto put = [&](const QString& key, const QJsonArray& list) {
        if (list.isEmpty()) return store.remove(key) || !store.has(key);
        return store.write(key, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    };
    const bool ok = put(waitingKey(staffId_), waiting) && put(refusedKey(staffId_), refused);
    if (!ok) qCWarning(lcState).noquote() << "kiosk: the waiting scans could not be kept";
    return ok;
}

KioskOffline* KioskOffline::attach(RAA6_Kiosk_QR* screen) {
    if (!Deployment::current().kiosk_offline_queue) return nullptr;
    return new KioskOffline(screen, user_info::user_id);
}

KioskOffline::KioskOffline(RAA6_Kiosk_QR* screen, const QString& staffId)
    : QObject(screen), screen_(screen), queue_(staffId) {
    setObjectName(QStringLiteral("kioskOffline"));
    counts_ = screen->find(QStringLiteral("KioskWaiting"));
    leavePanel_ = screen->find(QStringLiteral("KioskLeavePanel"));
    retry_.setInterval(retryEvery);
    connect(&retry_, &QTimer::timeout, this, [this] { drain(); });
    retry_.start();
    showCounts();
    // Scans left waiting by an earlier session go as soon as the network answers.
    networkBack();
}

bool KioskOffline::keep(const QString& code, const QString& key, const QString& readAt) {
    const bool kept = queue_.keep({key, code, RAA6_Kiosk_QR::kioskId, readAt});
    showCounts();
    return kept;
}

void KioskOffline::networkBack() {
    // After the live scan has settled: one request at a time.
    QTimer::singleShot(0, this, [this] { drain(); });
}

QCoro::Task<> KioskOffline::drain() {
    if (busy_ || screen_->scanInFlight() || queue_.waiting().isEmpty()) co_return;
    busy_ = true;
    const QPointer<KioskOffline> self(this);
    int unwritten = 0;
    while (!queue_.waiting().isEmpty()) {
        const KioskQueue::Waiting w = queue_.waiting().first();
        enum class Sent { NoAnswer, Awarded, Refused } outcome = Sent::NoAnswer;
        QString reason;
        RoutineSpec req = makeRequest(Endpoint::ScanKiosk, {{"teacher_user_id", user_info::user_id},
                                                            {"student_id", w.code},
                                                            {"school_id", user_info::school_id},
                                                            {"kiosk_id", w.kioskId},
                                                            {"lang", QStringLiteral("en")}});
        // After the usual fields: the scan's own key, which the server awards once, and when it
        // was read, which the server judges it by.
        req.form->AddField(QStringLiteral("scan_key"), w.key);
        req.form->AddField(QStringLiteral("scanned_at"), w.readAt);
        req.style = FailureStyle::Silent;
        req.overlay = false;
        req.expect = Expect{.result = ResultNeed::None};
        req.showMessage = [](const QString&) {};
        req.onGood = [&outcome](const JsonNode&) { outcome = Sent::Awarded; };
        req.onRefused = [&](const JsonNode& envelope, const AnswerCheck&) {
            outcome = Sent::Refused;
            reason = envelope["msg"].asText();
        };
        co_await runRoutine(this, std::move(req));
        if (!self) co_return;
        if (outcome == Sent::NoAnswer) break; // still down, or an answer not read: it waits
        const bool write = ++unwritten >= 25;
        if (write) unwritten = 0;
        if (outcome == Sent::Awarded)
            queue_.sent(w.key, write);
        else
            queue_.refusedOnSending(w.key, reason, write);
        showCounts();
        if (leavePanel_.isShown()) fillLeavePanel();
    }
    if (unwritten) queue_.save();
    busy_ = false;
    showCounts();
}

void KioskOffline::showCounts() {
    QStringList lines;
    if (const auto n = queue_.waiting().size()) lines << Language::text(QStringLiteral("kiosk_waiting")).arg(n);
    if (const auto n = queue_.refused().size()) lines << Language::text(QStringLiteral("kiosk_refused")).arg(n);
    counts_.setText(lines.join(QLatin1Char('\n')));
    counts_.setVisible(!lines.isEmpty());
}

void KioskOffline::fillLeavePanel() {
    const auto waiting = queue_.waiting().size();
    leavePanel_.find(QStringLiteral("LeaveTitle"))
        .setText(waiting ? Language::text(QStringLiteral("kiosk_leave_waiting")).arg(waiting) : QString());
    QStringList rows;
    for (const KioskQueue::Refused& r : queue_.refused())
        rows << QStringLiteral("%1  %2  %3").arg(r.code, shownTime(r.readAt), r.reason);
    leavePanel_.find(QStringLiteral("RefusedTitle")).setVisible(!rows.isEmpty());
    leavePanel_.find(QStringLiteral("RefusedText")).setText(rows.join(QLatin1Char('\n')));
    leavePanel_.find(QStringLiteral("ClearRefused")).setVisible(!rows.isEmpty());
    leavePanel_.find(QStringLiteral("KeepWaiting")).setVisible(waiting > 0);
    leavePanel_.find(QStringLiteral("LeaveForLater"))
        .setText(Language::text(waiting ? QStringLiteral("kiosk_leave_later") : QStringLiteral("kiosk_leave")));
}

bool KioskOffline::holdLeaving() {
    if (leavePanel_.isShown()) return true;
    if (queue_.waiting().isEmpty() && queue_.refused().isEmpty()) return false;
    fillLeavePanel();
    leavePanel_.setVisible(true);
    return true;
}

void KioskOffline::KeepWaiting() {
    leavePanel_.setVisible(false);
    screen_->ClickCancel();
}

void KioskOffline::LeaveForLater() {
    // They stay in the protected store for the next kiosk session of this staff member.
    leavePanel_.setVisible(false);
    camera_settings::stopCamera();
    Navigator::open(QStringLiteral("RAA5_Kiosk_Setup"));
}

void KioskOffline::ClearRefused() {
    queue_.clearRefused();
    fillLeavePanel();
    showCounts();
    if (queue_.waiting().isEmpty() && queue_.refused().isEmpty()) leavePanel_.setVisible(false);
}

// The leave panel's buttons call the screen, as every design does; the queue answers.
void RAA6_Kiosk_QR::KeepWaiting() {
    if (offline_) offline_->KeepWaiting();
}

void RAA6_Kiosk_QR::LeaveForLater() {
    if (offline_) offline_->LeaveForLater();
}

void RAA6_Kiosk_QR::ClearRefused() {
    if (offline_) offline_->ClearRefused();
}
