#include "ShopList.h"

#include "Endpoints.h"
#include "JsonNode.h"
#include "Routine.h"
#include "UiRect.h"

#include <QStringList>
#include <QUrl>
#include <QVector3D>

void ShopList::clear(const UiElement& list) {
    for (const UiElement& row : list.children()) {
        // Gone at once for every lookup; deleted at the next turn of the event loop.
        row.setProperty("objectName", QString());
        row.destroy();
    }
    if (UiRect* r = list.rect()) r->setOffsetMax(QPointF(r->offsetMax().x(), 0));
}

void ShopList::showPanel(const UiElement& panel, const QString& text) {
    panel.setVisible(true);
    panel.find(QStringLiteral("Text")).setText(text);
}

void ShopList::place(const UiElement& row, double height, double step, int n) {
    UiRect* r = row.rect();
    if (!r) return;
    r->setScale(QVector3D(1, 1, 1));
    r->setOffsetMin(QPointF(0, 0));
    r->setOffsetMax(QPointF(0, height));
    r->setAnchoredPosition(QPointF(0, -step * n));
}

void ShopList::setHeight(const UiElement& list, double height) {
    if (UiRect* r = list.rect()) r->setSizeDelta(QPointF(r->sizeDelta().x(), height));
}

void ShopList::fillDropDown(const UiElement& dropDown, const QString& first, const JsonNode& types) {
    QStringList options{first};
    const int n = types.isArray() ? types.count() : 0; // an object's members are no list
    for (int i = 0; i < n; ++i)
        options.append(types[i].asText());
    dropDown.setProperty("model", options);
    dropDown.setProperty("currentIndex", 0);
}

void ShopList::showPicture(const UiElement& img, const QUrl& url) {
    const bool downloaded = url.scheme() == QLatin1String("image");
    img.setProperty("fillMode", downloaded ? 2 : 1); // PreserveAspectCrop : PreserveAspectFit
    img.setPictureUrl(url);
}

void ShopList::requestCatalogue(QObject* owner, const QString& school_id, const QString& user_id, const QString& type,
                                QString* text, std::function<void(const JsonNode&)> onList,
                                std::function<void()> settled) {
    RoutineSpec req = makeRequest(Endpoint::Shop, {{"school_id", school_id}, {"user_id", user_id}, {"type", type}});
    // Every list request follows an opening, a choice, a type answer or a purchase, and the first
    // two opened the overlay already: the list's answer only closes it.
    req.overlayOpened = true;
    req.onText = [text](const QString& t) { *text = t; };
    req.onAnswer = [onList = std::move(onList)](const JsonNode& envelope, const QString&) { onList(envelope); };
    req.onSettled = std::move(settled);
    runRoutine(owner, std::move(req));
}
