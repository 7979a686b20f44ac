#include "UiElement.h"

#include "DeferredPart.h"
#include "Pictures.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>
#include <QQuickWindow>

#include <memory>

namespace {
QQuickItem* findBelow(QQuickItem* root, const QString& name, bool shownOnly) {
    const QList<QQuickItem*> kids = root->childItems();
    for (QQuickItem* c : kids) {
        if (shownOnly && !c->isVisible()) continue;
        if (c->objectName() == name) return c;
    }
    for (QQuickItem* c : kids) {
        if (shownOnly && !c->isVisible()) continue;
        if (QQuickItem* hit = findBelow(c, name, shownOnly)) return hit;
    }
    return nullptr;
}

QQuickItem* findPath(QQuickItem* root, const QString& path, bool shownOnly) {
    QQuickItem* at = root;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at = at ? findBelow(at, part, shownOnly) : nullptr;
    }
    return at == root ? nullptr : at;
}

bool live(const QPointer<QQuickItem>& item, const char* what) {
    if (item) return true;
    qCWarning(lcUi) << "element gone:" << what;
    return false;
}
} // namespace

QString UiElement::name() const {
    return item_ ? item_->objectName() : QString();
}

UiElement UiElement::find(const QString& path) const {
    if (!item_) return {};
    QQuickItem* hit = findPath(item_, path, false);
    // Not there yet: it may be in a part of the design still waiting for the first frame.
    if (!hit && DeferredPart::buildAllBelow(item_)) hit = findPath(item_, path, false);
    return UiElement(hit);
}

UiElement UiElement::findShown(const QString& path) const {
    return UiElement(item_ ? findPath(item_, path, true) : nullptr);
}

UiElement UiElement::parent() const {
    return UiElement(item_ ? item_->parentItem() : nullptr);
}

QList<UiElement> UiElement::children() const {
    QList<UiElement> out;
    if (item_)
        for (QQuickItem* c : item_->childItems())
            out.append(UiElement(c));
    return out;
}

UiElement UiElement::textBelow() const {
    for (const UiElement& c : children()) {
        if (c.property("text").isValid()) return c;
        if (UiElement t = c.textBelow()) return t;
    }
    return {};
}

QString UiElement::text() const {
    return property("text").toString();
}

void UiElement::setText(const QString& text) const {
    setProperty("text", text);
}

void UiElement::setPicture(const QString& resourcePath) const {
    if (!live(item_, "setPicture")) return;
    const QUrl url = Pictures::url(resourcePath);
    if (url.isEmpty()) qCWarning(lcUi).noquote() << "no picture" << resourcePath;
    item_->setProperty("source", url);
    item_->setProperty("sgPicture", resourcePath);
}

void UiElement::setPictureUrl(const QUrl& url) const {
    if (!live(item_, "setPictureUrl")) return;
    item_->setProperty("source", url);
    item_->setProperty("sgPicture", url.toString()); // a dynamic property, as setPicture's
}

QString UiElement::picture() const {
    if (!item_) return {};
    const QVariant set = item_->property("sgPicture");
    return set.isValid() ? set.toString() : item_->property("source").toUrl().toString();
}

QColor UiElement::color() const {
    return property("color").value<QColor>();
}

void UiElement::setColor(const QColor& color) const {
    setProperty("color", color);
}

bool UiElement::isShown() const {
    return item_ && item_->isVisible();
}

void UiElement::setVisible(bool visible) const {
    if (live(item_, "setVisible")) item_->setVisible(visible);
}

bool UiElement::interactable() const {
    return item_ && item_->isEnabled();
}

void UiElement::setInteractable(bool on) const {
    if (live(item_, "setInteractable")) item_->setEnabled(on);
}

void UiElement::setAsLastSibling() const {
    if (!live(item_, "setAsLastSibling")) return;
    QQuickItem* p = item_->parentItem();
    if (!p) return;
    const QList<QQuickItem*> siblings = p->childItems();
    if (!siblings.isEmpty() && siblings.last() != item_) item_->stackAfter(siblings.last());
}

void UiElement::setAsFirstSibling() const {
    if (!live(item_, "setAsFirstSibling")) return;
    QQuickItem* p = item_->parentItem();
    if (!p) return;
    const QList<QQuickItem*> siblings = p->childItems();
    if (!siblings.isEmpty() && siblings.first() != item_) item_->stackBefore(siblings.first());
}

UiRect* UiElement::rect() const {
    return item_ ? UiRect::of(item_) : nullptr;
}

void UiElement::destroy() const {
    if (!item_) return;
    item_->setVisible(false);
    item_->deleteLater();
}

void UiElement::destroyNow() const {
    delete item_.data();
}

void UiElement::detach() const {
    if (item_) item_->setParentItem(nullptr);
}

QMetaObject::Connection UiElement::onShownChanged(const QObject* receiver, std::function<void()> changed) const {
    if (!item_) return {};
    return QObject::connect(item_.data(), &QQuickItem::visibleChanged, receiver, std::move(changed));
}

void UiElement::whenBuilt(const QObject* receiver, std::function<void()> built) const {
    QList<DeferredPart*> waiting;
    if (item_)
        for (DeferredPart* part : item_->findChildren<DeferredPart*>())
            if (!part->built()) waiting << part;
    if (waiting.isEmpty()) {
        built();
        return;
    }
    auto left = std::make_shared<qsizetype>(waiting.size());
    auto call = std::make_shared<std::function<void()>>(std::move(built));
    for (DeferredPart* part : waiting)
        QObject::connect(
            part, &DeferredPart::builtChanged, receiver,
            [left, call] {
                if (--*left == 0) (*call)();
            },
            Qt::SingleShotConnection);
}

QWindow* UiElement::window() const {
    return item_ ? item_->window() : nullptr;
}

QVariant UiElement::property(const char* name) const {
    return item_ ? item_->property(name) : QVariant();
}

void UiElement::setProperty(const char* name, const QVariant& value) const {
    if (!live(item_, name)) return;
    if (item_->metaObject()->indexOfProperty(name) < 0)
        qCWarning(lcUi).noquote() << item_->objectName() << "has no" << name;
    else
        item_->setProperty(name, value);
}
