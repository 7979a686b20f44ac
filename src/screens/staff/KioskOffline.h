#pragma once
// A kiosk that keeps awarding while the school's network is down: a scan whose request got no
// answer at all is kept on the phone, in the protected store, and sent once the network is back,
// oldest first, with a key of its own and the time it was read, so the server awards it once
// however often it arrives. Scans the server refuses when they are sent are listed for staff.
// Only with the deployment's `kiosk_offline_queue` on.

#include "UiElement.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <utility>

// The scans one staff member's kiosks keep on this phone, written through on every change.
class KioskQueue {
  public:
    struct Waiting {
        QString key, code, kioskId, readAt; // readAt: ISO 8601 with the offset
    };
    struct Refused {
        QString code, readAt, reason;
    };

    explicit KioskQueue(QString staffId);
    const QList<Waiting>& waiting() const { return waiting_; }
    const QList<Refused>& refused() const { return refused_; }
    // A new scan's key and its read time (now, ISO 8601 with the offset).
    static std::pair<QString, QString> stamp();
    // False when the protected store would not keep it: the scan is then lost, and says so.
    bool keep(const Waiting& scan);
    // While sending, the store is written every few scans and at the end (`write` false
    // between): a scan sent again after a crash gets its first answer, never a second award.
    void sent(const QString& key, bool write = true);
    void refusedOnSending(const QString& key, const QString& reason, bool write = true);
    void clearRefused();
    bool save();

  private:
    QString staffId_;
    QList<Waiting> waiting_;
    QList<Refused> refused_;
};

class RAA6_Kiosk_QR;

class KioskOffline : public QObject {
    Q_OBJECT
  public:
    // Made by the kiosk screen when the deployment turns the queue on; nullptr otherwise.
    static KioskOffline* attach(RAA6_Kiosk_QR* screen);
    static std::chrono::milliseconds retryEvery; // 30 s; tests shorten it

    // A request of its own on its way: the screen sends no scan meanwhile.
    bool busy() const { return busy_; }
    const KioskQueue& queue() const { return queue_; }
    // The live scan of `code`, sent with `key` and `readAt` (stamp()), got no answer: kept for
    // later under the same key, so the server awards it once even if the first one did arrive.
    bool keep(const QString& code, const QString& key, const QString& readAt);
    // An answer came: the network is back, so the waiting scans go, after this scan has settled.
    void networkBack();
    // The pass code was right: true while the leave panel asks first (scans wait or were refused).
    bool holdLeaving();

  public slots:
    void KeepWaiting();
    void LeaveForLater();
    void ClearRefused();

  private:
    KioskOffline(RAA6_Kiosk_QR* screen, const QString& staffId);
    QCoro::Task<> drain();
    void showCounts();
    void fillLeavePanel();

    RAA6_Kiosk_QR* screen_;
    KioskQueue queue_;
    QTimer retry_;
    bool busy_ = false;
    UiElement counts_, leavePanel_;
};
