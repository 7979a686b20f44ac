#pragma once
// A script's handle on one element of its screen or row, found by the name the design gives
// it. The handle turns null when the element is destroyed; every call on a null handle is a
// logged no-op, so a script that outlives a row cannot crash the app.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWindow;
class UiRect;

class UiElement {
  public:
    UiElement() = default;
    explicit UiElement(QQuickItem* item) : item_(item) {}

    bool isNull() const { return item_.isNull(); }
    explicit operator bool() const { return !isNull(); }
    bool operator==(const UiElement& o) const { return item_ == o.item_; }
    QString name() const;

    // "A/B" finds B anywhere below the first A found anywhere below this element.
    // find() includes hidden elements; findShown() skips hidden ones and what they hold.
    UiElement find(const QString& path) const;
    UiElement findShown(const QString& path) const;
    UiElement parent() const;
    QList<UiElement> children() const;
    // The first element below this one that shows text (depth first), or a null handle.
    UiElement textBelow() const;

    QString text() const;
    void setText(const QString& text) const;
    // A resource path such as "Images/Gem/gem_1", letter case ignored.
    void setPicture(const QString& resourcePath) const;
    // A picture by its address (a download, a kept image): shown, and what picture() reports.
    void setPictureUrl(const QUrl& url) const;
    QString picture() const; // the resource path or address last set, or the design's source
    QColor color() const;
    void setColor(const QColor& color) const;
    bool isShown() const; // drawn: this element and all its parents are visible
    void setVisible(bool visible) const;
    bool interactable() const;
    void setInteractable(bool on) const;
    // Moves the element to the end of its parent's children, so it is drawn on top.
    void setAsLastSibling() const;
    void setAsFirstSibling() const; // first in order; drawing follows z
    // The layout rectangle; null only for a null handle.
    UiRect* rect() const;
    // Removes the element at the next turn of the event loop (it may be running a handler).
    void destroy() const;
    // Removes the element at once; only for one no handler of its own can be running in.
    void destroyNow() const;
    // Takes the element out of its parent's children at once (layouts and finds no longer see
    // it); it lives on until destroyed.
    void detach() const;
    // Calls `changed` each time the element is shown or hidden, for as long as `receiver` lives.
    QMetaObject::Connection onShownChanged(const QObject* receiver, std::function<void()> changed) const;
    // Calls `built` once every part below the element that waits for the screen's first frame
    // (DeferredPart) is built: at once when none waits, else when the last one is, as long as
    // `receiver` lives.
    void whenBuilt(const QObject* receiver, std::function<void()> built) const;
    // The window the element is on, once it is on one.
    QWindow* window() const;

    QVariant property(const char* name) const;
    void setProperty(const char* name, const QVariant& value) const;

    // The script that drives this element (a row, dialog or menu script), if any.
    template <class T> T* script() const {
        if (!item_) return nullptr;
        for (QObject* c : item_->children())
            if (auto* s = qobject_cast<T*>(c)) return s;
        return nullptr;
    }

    // For the shell and the tests; screen scripts stay with the calls above.
    QQuickItem* item() const { return item_.data(); }

  private:
    QPointer<QQuickItem> item_;
};
