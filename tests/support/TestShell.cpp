#include "TestShell.h"

#include "MessageBox.h"
#include "Records.h"
#include "Screens.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {
void registerOnce() {
    static const bool done = [] {
        Screens::registerAll();
        return true;
    }();
    (void)done;
}
} // namespace

TestShell::TestShell(QSize windowSize) : shell_((registerOnce(), windowSize)) {
    user_info::Aspect_ratio =
        double(windowSize.width()) / windowSize.height() < 0.65 ? QStringLiteral("16:9") : QStringLiteral("4:3");
    shell_.window().show();
    if (!QTest::qWaitForWindowExposed(&shell_.window())) qWarning("test window not exposed");
}

TestShell::~TestShell() {
    if (!QTest::qWaitFor([] { return Data_MessageBox::closesPending() == 0; }, 2000))
        qWarning("an overlay close was still waiting when the test window went");
}

bool TestShell::open(const QString& name) {
    if (!navigator().request(name)) return false;
    return waitFor(name);
}

bool TestShell::waitFor(const QString& name) {
    return QTest::qWaitFor([&] { return navigator().currentName() == name; }, 5000);
}

UiElement TestShell::find(const QString& path) const {
    return const_cast<TestShell*>(this)->navigator().currentRoot().find(path);
}

bool TestShell::tap(const UiElement& element) {
    QPointer<QQuickItem> item = element.item();
    if (!item || !element.isShown()) return false;
    QTest::qWait(50); // pending layout steps first, so the tap lands where the element is shown
    if (!item || !item->isVisible()) return false; // gone meanwhile, with its screen
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A finger cannot reach what lies outside the window: scroll it into view first.
    if (!QRectF(QPointF(0, 0), window().size()).contains(centre)) return false;
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool TestShell::typeInto(const UiElement& element, const QString& text) {
    QQuickItem* field = element.item();
    if (!field) return false;
    if (!(field->flags() & QQuickItem::ItemAcceptsInputMethod))
        for (QQuickItem* c : field->findChildren<QQuickItem*>())
            if (c->flags() & QQuickItem::ItemAcceptsInputMethod) {
                field = c;
                break;
            }
    window().requestActivate();
    if (!QTest::qWaitForWindowActive(&window())) return false;
    QTest::qWait(50);
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
    if (!field->hasActiveFocus()) return false;
    QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window(), Qt::Key_Delete);
    for (QChar ch : text) {
        // A character with no key of its own arrives as the text of a key event, as a phone's
        // keyboard sends it.
        if (ch.unicode() < 0x80)
            QTest::keyClick(&window(), ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &window(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    return true;
}

QString TestShell::savePng(const QString& fileName) {
    return saveWindowPng(shell_.window(), fileName);
}

QString saveWindowPng(QQuickWindow& window, const QString& fileName) {
    const QString dir = qEnvironmentVariable("SG_TEST_OUTPUT", QDir::tempPath());
    if (!QDir().mkpath(dir)) return {};
    // Let pending layout and animation steps reach the scene before grabbing.
    QTest::qWait(50);
    const QImage image = window.grabWindow();
    const QString path = QDir(dir).filePath(fileName + QStringLiteral(".png"));
    return !image.isNull() && image.save(path) ? path : QString();
}
