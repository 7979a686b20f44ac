#pragma once
// The app's built-in pictures by resource path ("Images/Gem/gem_1"), letter case ignored.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Pictures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Device pixels per canvas unit, so pictures are drawn at the size they take on screen.
    Q_PROPERTY(double pixelScale READ pixelScale NOTIFY pixelScaleChanged)

  public:
    explicit Pictures(QObject* parent = nullptr);
    ~Pictures() override;
    // Empty when the path names no picture.
    static QUrl url(const QString& resourcePath);
    Q_INVOKABLE QUrl source(const QString& resourcePath) const { return url(resourcePath); }
    // The pixel size to draw a picture of `units` canvas units at: rounded up to a few steps, so
    // a picture drawn once is found again in the image cache on the next screen and the settling
    // sizes of a layout pass do not draw it again at each one.
    Q_INVOKABLE int pixelSize(double units) const;
    // False, and the picture kept for the end of the build, while a screen or template is being
    // built; true otherwise.
    Q_INVOKABLE bool settledAtBirth(QObject* picture) const;
    static double pixelScale();
    static void setPixelScale(double scale);

    // Marks a screen or template build: the pictures born in it are settled when the outermost ends,
    // before any script touches them.
    class Build {
      public:
        Build();
        ~Build();
        Build(const Build&) = delete;
        Build& operator=(const Build&) = delete;
    };

  signals:
    void pixelScaleChanged();
};
