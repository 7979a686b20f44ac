#include "ScriptAccess.h"

#include <QQmlContext>
#include <QQmlEngine>

QVariant ScriptAccess::object() const {
    const QQmlContext* context = qmlContext(element_);
    return context ? context->contextProperty(QStringLiteral("script")) : QVariant();
}
