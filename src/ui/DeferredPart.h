#pragma once
// A part of a design that waits until the screen has put out its first frame: the layout
// variant a screen does not show (the tall one on a wide screen and the reverse) is built a
// frame after the first one, so opening a screen pays only for what it shows. The part fills
// its parent and builds its `content` there, in the design's own context, with the same
// elements the design would have had with the content written in place.
//
// The part is built at once instead when its layout is the one on show (`tall` is the layout
// chosen at sign-in) and it is not `hidden`, when it is shown, when a search for an element reaches into it
// (UiElement::find), or when it is asked to (buildNow). Closing the screen first drops it unbuilt.

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DeferredPart : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The layout the part belongs to: built with the screen when it is the one on show.
    Q_PROPERTY(bool tall READ tall WRITE setTall NOTIFY tallChanged)
    // A part no layout shows at first (the side menu): it waits whatever the layout.
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool built READ built NOTIFY builtChanged)
    Q_CLASSINFO("DefaultProperty", "content")

  public:
    explicit DeferredPart(QQuickItem* parent = nullptr);

    bool tall() const { return tall_; }
    void setTall(bool tall);
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);
    QQmlComponent* content() const { return content_; }
    void setContent(QQmlComponent* content);
    bool built() const { return built_; }

    // How long after the first frame the part is built: a frame's time, so that a tap or another
    // screen asked for right after the first frame goes first.
    static constexpr int kDelayMs = 16;

  public slots:
    void buildNow();

  public:
    // Builds every part below `root` that is still waiting; true when there was one.
    static bool buildAllBelow(QQuickItem* root);

  signals:
    void tallChanged();
    void hiddenChanged();
    void contentChanged();
    void builtChanged();

  protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

  private:
    void waitForFirstFrame();

    bool tall_ = true;
    bool hidden_ = false;
    bool built_ = false;
    bool waiting_ = false;
    QPointer<QQmlComponent> content_;
    QMetaObject::Connection frameConn_;
};
