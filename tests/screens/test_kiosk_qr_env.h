#pragma once
// What the kiosk's scan screen tests share: the screen opened with a camera that plays pictures.

#include "test_kiosk_env.h"

#include "AppShell.h"
#include "CameraView.h"
#include "Kiosk_QR_ShowStarRegion.h"
#include "ScanCamera.h"
#include "ScanMedia.h"
#include "UiRect.h"

#include <QTimer>

using namespace kiosk_test;

class KioskQrFixture : public QObject {
  protected:
    QTemporaryDir media;
    QString cardClip; // a student card in front of the camera

    static QList<UiElement> labels(const UiElement& region) {
        QList<UiElement> out;
        for (const UiElement& c : region.children())
            if (c.isShown()) out << c;
        return out;
    }
    // One second of the feedback countdown, without waiting for it.
    static void tick(RAA6_Kiosk_QR* s) {
        auto* timer = s->findChild<QTimer*>(QStringLiteral("countdown"));
        QVERIFY(timer && timer->isActive());
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // The text of the "MessageBox" dialog on top, or empty.
    static QString cameraNotice(TestShell& t) {
        QString text;
        for (const UiElement& c : t.find(QStringLiteral("Background")).children())
            if (c.name() == QLatin1String("MessageBox") && c.isShown())
                text = c.find(QStringLiteral("message_text")).text();
        return text;
    }

    void setUpOnce() {
        prepareScreens({"RA2_Login", "RA3_Main", "RAA5_Kiosk_Setup"});
        QVERIFY(media.isValid());
        const QImage card = scanmedia::frame(scanmedia::codeImage(scanmedia::Kind::QR, "S-30031", 420), 4, 7);
        cardClip = scanmedia::clip({card, card}, 2, media.path(), QStringLiteral("card"));
        QVERIFY(!cardClip.isEmpty());
    }
    void setUp() {
        signInTeacher();
        RAA6_Kiosk_QR::info = QStringLiteral("Library kiosk");
        RAA6_Kiosk_QR::gemCounts = {1, 0, 0, 0, 0};
        RAA6_Kiosk_QR::passCode = QStringLiteral("2468");
        RAA6_Kiosk_QR::kioskId = QStringLiteral("17");
        CameraSources::useMediaFile({});
        CameraSources::setNoCamera(true);
    }
};
