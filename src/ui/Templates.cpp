#include "Templates.h"

#include "ElementScript.h"
#include "Pictures.h"

#include "AppLog.h"
#include "UiRect.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <optional>

namespace {
struct Entry {
    QUrl qml;
    Templates::Factory make;
};

QHash<QString, Entry>& table() {
    static QHash<QString, Entry> t;
    return t;
}

QPointer<QQmlEngine>& theEngine() {
    static QPointer<QQmlEngine> e;
    return e;
}

// Components compile once per engine; a new engine (a new test window) starts afresh.
QQmlComponent* component(const QString& name, const QUrl& url) {
    QQmlEngine* engine = theEngine();
    static QPointer<QQmlEngine> cachedFor;
    static QHash<QString, QPointer<QQmlComponent>> cache;
    if (cachedFor != engine) {
        cache.clear();
        cachedFor = engine;
    }
    QPointer<QQmlComponent>& c = cache[name];
    if (!c) c = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous, engine);
    return c;
}
} // namespace

void ElementScript::startOnce() {
    if (started_) return;
    started_ = true;
    start();
}

void Templates::add(const QString& name, const QUrl& qml, Factory make) {
    table().insert(name, Entry{qml, std::move(make)});
}

bool Templates::has(const QString& name) {
    return table().contains(name);
}

void Templates::setEngine(QQmlEngine* engine) {
    theEngine() = engine;
}

QQmlEngine* Templates::engine() {
    return theEngine();
}

UiElement Templates::instantiate(const QString& name, const UiElement& parent) {
    const auto it = table().constFind(name);
    if (it == table().constEnd() || !theEngine() || !parent) {
        qCWarning(lcUi).noquote() << "cannot build template" << name;
        return {};
    }
    QQmlComponent* c = component(name, it->qml);
    if (c->isError()) {
        qCWarning(lcUi).noquote() << "template" << name << c->errorString();
        return {};
    }
    auto* context = new QQmlContext(theEngine()->rootContext());
    ElementScript* script = it->make ? it->make() : nullptr;
    context->setContextProperty(QStringLiteral("script"), script);
    std::optional<Pictures::Build> build(std::in_place);
    QObject* object = c->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qCWarning(lcUi).noquote() << "template" << name << "is not an element";
        delete object;
        delete context;
        delete script;
        return {};
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent.item());
    item->setParentItem(parent.item());
    c->completeCreate();
    build.reset();
    context->setParent(item);
    if (script) {
        script->setParent(item);
        QMetaObject::invokeMethod(
            script,
            [s = QPointer<ElementScript>(script)] {
                if (s) s->startOnce();
            },
            Qt::QueuedConnection);
    }
    return UiElement(item);
}

QPointF Templates::layoutSize(const QString& name, const UiElement& parent) {
    const UiElement copy = instantiate(name, parent);
    const QPointF size = copy.rect() ? copy.rect()->size() : QPointF();
    // Now rather than later: the copy must never be seen among the parent's children.
    delete copy.item();
    return size;
}
