#include "DeferredPart.h"

#include "AfterFrame.h"
#include "Pictures.h"
#include "ScreenOpening.h"

#include "AppLog.h"

#include <QDebug>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

DeferredPart::DeferredPart(QQuickItem* parent) : QQuickItem(parent) {}

void DeferredPart::setTall(bool tall) {
    if (tall_ == tall) return;
    tall_ = tall;
    emit tallChanged();
}

void DeferredPart::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    emit hiddenChanged();
}

void DeferredPart::setContent(QQmlComponent* content) {
    if (content_ == content) return;
    content_ = content;
    emit contentChanged();
}

void DeferredPart::componentComplete() {
    QQuickItem::componentComplete();
    if (!hidden_ && tall_ == ScreenOpening::isTall())
        buildNow();
    else
        waitForFirstFrame();
}

void DeferredPart::waitForFirstFrame() {
    waiting_ = true;
    frameConn_ = AfterFrame::schedule(window(), this, kDelayMs, [this] { buildNow(); });
}

void DeferredPart::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // Shown (its variant chosen after all): built before the frame that shows it. A screen being
    // destroyed takes its items off first, which makes a hidden part "visible" with no parent:
    // building then would make a whole layout in a context about to go.
    if (change == ItemVisibleHasChanged && data.boolValue && waiting_ && isComponentComplete() && parentItem() &&
        window())
        buildNow();
}

void DeferredPart::buildNow() {
    if (built_ || !content_) return;
    built_ = true;
    waiting_ = false;
    disconnect(frameConn_);
    QQmlContext* context = content_->creationContext();
    if (!context) context = qmlContext(this);
    if (!context || !context->isValid()) return; // its screen is going
    const Pictures::Build build;
    QObject* object = content_->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qCWarning(lcUi).noquote() << "deferred part did not build:" << content_->errorString();
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    content_->completeCreate();
    emit builtChanged();
}

bool DeferredPart::buildAllBelow(QQuickItem* root) {
    bool any = false;
    if (auto* part = qobject_cast<DeferredPart*>(root); part && part->waiting_) {
        part->buildNow();
        any = true;
    }
    if (root)
        for (QQuickItem* c : root->childItems())
            any = buildAllBelow(c) || any;
    return any;
}
