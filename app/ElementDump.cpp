#include "ElementDump.h"

#include "TourColours.h"
#include "UiElement.h"

#include <QJsonObject>
#include <QMetaMethod>
#include <QQuickItem>
#include <QRegularExpression>

namespace {
bool hasSignal(const QObject* o, const char* signature) {
    return o->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

bool inherits(const QObject* o, const char* name) {
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
        if (qstrcmp(m->className(), name) == 0) return true;
    return false;
}

bool isTextField(const QQuickItem* item) {
    return inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit");
}

// Looks through unnamed descendants only: a named one is an element of its own.
bool holdsTextField(const QQuickItem* item) {
    if (isTextField(item)) return true;
    for (const QQuickItem* c : item->childItems())
        if (c->objectName().isEmpty() && holdsTextField(c)) return true;
    return false;
}

// A field that hides what is typed, or one named for a password or pass code.
bool isSecret(const QQuickItem* item) {
    static const QRegularExpression secretName(QStringLiteral("pass|pw"), QRegularExpression::CaseInsensitiveOption);
    const QVariant echo = item->property("echoMode");
    if (echo.isValid() && echo.toInt() != 0) return true;
    if (item->property("secret").toBool()) return true;
    return secretName.match(item->objectName()).hasMatch() && holdsTextField(item);
}

void walk(QQuickItem* item, QQuickItem* canvas, const TourColours::Backdrop* backdrop, const QString& path,
          QJsonArray& out) {
    QString here = path;
    if (!item->objectName().isEmpty()) {
        here = path.isEmpty() ? item->objectName() : path + QLatin1Char('/') + item->objectName();
        QJsonObject e;
        e[QStringLiteral("path")] = here;
        e[QStringLiteral("shown")] = item->isVisible();
        e[QStringLiteral("enabled")] = item->isEnabled();
        const QVariant text = item->property("text");
        if (text.isValid() && text.canConvert<QString>()) {
            if (isSecret(item))
                e[QStringLiteral("text_hidden")] = true;
            else
                e[QStringLiteral("text")] = text.toString();
        }
        if (QQuickItem* drawn = backdrop && !isSecret(item) ? TourColours::drawnText(item) : nullptr) {
            const QJsonObject colours = backdrop->measure(drawn);
            for (auto it = colours.begin(); it != colours.end(); ++it)
                if (it.key() != QLatin1String("covered")) e[it.key()] = it.value();
        }
        const QString picture = UiElement(item).picture();
        if (!picture.isEmpty()) e[QStringLiteral("picture")] = picture;
        e[QStringLiteral("accessible_name")] = ElementDump::accessibleName(item);
        e[QStringLiteral("interactive")] = ElementDump::isInteractive(item);
        const QRectF r = item->mapRectToItem(canvas, QRectF(0, 0, item->width(), item->height()));
        e[QStringLiteral("rect")] = QJsonArray{qRound(r.x() * 10) / 10.0, qRound(r.y() * 10) / 10.0,
                                               qRound(r.width() * 10) / 10.0, qRound(r.height() * 10) / 10.0};
        out.append(e);
    }
    for (QQuickItem* c : item->childItems())
        walk(c, canvas, backdrop, here, out);
}
} // namespace

namespace ElementDump {
QJsonArray dump(QQuickItem* root, QQuickItem* canvas, const TourColours::Backdrop* backdrop) {
    QJsonArray out;
    if (root) walk(root, canvas, backdrop, QString(), out);
    return out;
}

bool isInteractive(QQuickItem* item) {
    if (inherits(item, "QQuickMouseArea")) return false; // the element that holds it is the control
    if (hasSignal(item, "clicked()") || hasSignal(item, "toggled()") || isTextField(item) ||
        inherits(item, "QQuickAbstractButton") || inherits(item, "QQuickComboBox"))
        return true;
    // A named field or tap target whose input sits in unnamed children.
    for (const QQuickItem* c : item->childItems()) {
        if (!c->objectName().isEmpty()) continue;
        if (inherits(c, "QQuickMouseArea") && c->isEnabled()) return true;
        if (holdsTextField(c)) return true;
    }
    return false;
}

QString accessibleName(QQuickItem* item) {
    // The attached Accessible object lives as a child of its item.
    for (QObject* c : item->children())
        if (inherits(c, "QQuickAccessibleAttached")) return c->property("name").toString();
    return QString();
}
} // namespace ElementDump
