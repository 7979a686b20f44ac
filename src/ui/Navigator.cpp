#include "Navigator.h"

#include "Data_MessageBox.h"
#include "ElementScript.h"
#include "MessageBox.h"
#include "Pictures.h"
#include "ScreenRegistry.h"
#include "Templates.h"

#include "AppLog.h"

#include <QDebug>
#include <QHash>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <optional>
#include <utility>

namespace {
constexpr int kClosingLimitMs = 500;

bool isUnder(const QQuickItem* item, const QQuickItem* root) {
    for (; item; item = item->parentItem())
        if (item == root) return true;
    return false;
}

Navigator*& theNavigator() {
    static Navigator* n = nullptr;
    return n;
}
} // namespace

Navigator::Navigator(QQmlEngine* engine, QQuickItem* stage, QObject* parent)
    : QObject(parent), engine_(engine), stage_(stage) {
    theNavigator() = this;
    Templates::setEngine(engine);
    connect(stage, &QQuickItem::widthChanged, this, &Navigator::fitRoot);
    connect(stage, &QQuickItem::heightChanged, this, &Navigator::fitRoot);
}

Navigator::~Navigator() {
    closeCurrent(true);
    finishClosing();
    if (theNavigator() == this) theNavigator() = nullptr;
}

Navigator* Navigator::instance() {
    return theNavigator();
}

bool Navigator::open(const QString& name) {
    if (Navigator* n = instance()) return n->request(name);
    qCWarning(lcUi).noquote() << "no navigator to open" << name;
    return false;
}

bool Navigator::request(const QString& name) {
    if (!ScreenRegistry::find(name)) {
        qCWarning(lcUi).noquote() << "no screen named" << name << "- staying on" << currentName_;
        return false;
    }
    qCInfo(lcUi).noquote() << "open screen" << name;
    const bool queued = !pending_.isEmpty();
    pending_ = name;
    if (!queued) QMetaObject::invokeMethod(this, &Navigator::switchTo, Qt::QueuedConnection);
    return true;
}

bool Navigator::owns(const QObject* owner) const {
    for (const QObject* o = owner; o; o = o->parent())
        if (o == script_.data() || o == root_.data()) return script_ || root_;
    return false;
}

void Navigator::closeCurrent(bool now) {
    if (!script_ && !root_) return;
    const QString closed = currentName_;
    // The scripts go first, the screen's and its elements': their routines must not see a
    // half-destroyed screen, and nothing of the closed screen answers anything after this.
    delete script_.data();
    QQuickItem* root = root_.data();
    QQmlContext* context = std::exchange(context_, nullptr);
    root_.clear();
    currentName_.clear();
    if (root) {
        qDeleteAll(root->findChildren<ElementScript*>());
        // The dialog and overlay handles name the open screen's: the closed one's are gone now.
        for (UiElement* handle : {&MessageBox::messagebox, &Data_MessageBox::MessageBox})
            if (isUnder(handle->item(), root)) *handle = UiElement();
    }
    QQuickWindow* window = root ? root->window() : nullptr;
    if (now || !window || !window->isExposed()) {
        delete root;
        delete context;
    } else {
        // Destroying a screen's elements costs a few milliseconds: they are hidden now, and go
        // after the next screen's first frame, when the user is looking at it. (Taken out of the
        // window now, their drawing would still be torn down in that first frame.)
        root->setVisible(false);
        root->setEnabled(false);
        closing_.append({root, context});
        if (closing_.size() == 1) {
            connect(window, &QQuickWindow::frameSwapped, this, &Navigator::finishClosing,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            QTimer::singleShot(kClosingLimitMs, this, &Navigator::finishClosing); // a window that stopped drawing
        }
    }
    emit screenClosed(closed);
}

void Navigator::finishClosing() {
    for (const Closing& c : std::exchange(closing_, {})) {
        delete c.root.data();
        delete c.context;
    }
}

void Navigator::switchTo() {
    const QString name = pending_;
    pending_.clear();
    const ScreenRegistry::Entry* entry = ScreenRegistry::find(name);
    if (!entry || !stage_) return;
    closeCurrent();

    QQmlComponent component(engine_, entry->qml, QQmlComponent::PreferSynchronous);
    ScreenScript* script = entry->make();
    std::optional<Pictures::Build> build(std::in_place);
    context_ = new QQmlContext(engine_->rootContext());
    context_->setContextProperty(QStringLiteral("script"), script);
    QObject* object = component.beginCreate(context_);
    auto* root = qobject_cast<QQuickItem*>(object);
    if (!root) {
        qCWarning(lcUi).noquote() << "screen" << name << "did not build:" << component.errorString();
        delete object;
        delete script;
        delete context_;
        context_ = nullptr;
        return;
    }
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    root->setParentItem(stage_);
    root_ = root;
    fitRoot();
    component.completeCreate();
    build.reset(); // the pictures drawn at the sizes the build settled on, before any script step

    script->root_ = root;
    script->name_ = name;
    script_ = script;
    currentName_ = name;
    // Scripts the design declares (the menu) take their first steps before the screen's.
    for (ElementScript* s : root->findChildren<ElementScript*>()) {
        s->startOnce();
        if (script_ != script) return; // a start step opened another screen
    }
    script->opening();
    if (script_ == script) emit screenOpened(name);
}

void Navigator::fitRoot() {
    if (root_ && stage_) root_->setSize(QSizeF(stage_->width(), stage_->height()));
}
