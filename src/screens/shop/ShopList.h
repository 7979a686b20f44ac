#pragma once
// What the shop and the gift catalogue share: their row lists, message panel and type filter.

#include "UiElement.h"

#include <QString>

#include <functional>

class JsonNode;
class QObject;

namespace ShopList {
// Removes every row and takes the list back to its top.
void clear(const UiElement& list);
// Shows the panel with `text` in its text element.
void showPanel(const UiElement& panel, const QString& text);
// Row number n of rows `height` tall, `step` apart, from the list's top.
void place(const UiElement& row, double height, double step, int n);
void setHeight(const UiElement& list, double height);
// The options become `first` followed by the type names, with `first` chosen.
void fillDropDown(const UiElement& dropDown, const QString& first, const JsonNode& types);
// Shows `url` on a picture element; a downloaded picture covers it, a built-in one fits.
void showPicture(const UiElement& img, const QUrl& url);
// The catalogue request both screens send; the answer's text is kept in `text`, the answer goes
// to `onList`; `settled`, if given, runs last however the request ended.
void requestCatalogue(QObject* owner, const QString& school_id, const QString& user_id, const QString& type,
                      QString* text, std::function<void(const JsonNode&)> onList, std::function<void()> settled = {});
} // namespace ShopList
