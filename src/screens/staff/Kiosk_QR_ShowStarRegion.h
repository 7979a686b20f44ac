#pragma once
// The kiosk's allocation display: one gem label per gem kind given, laid out in a grid whose
// row count follows the region's shape. The design declares this script inside its region.

#include "ElementScript.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Kiosk_QR_ShowStarRegion : public ElementScript {
    Q_OBJECT
    QML_NAMED_ELEMENT(Kiosk_QR_ShowStarRegionScript)

  public:
    QString GemLabelTemplate = QStringLiteral("Kiosk_QR_Gem_Label");
    QList<QString> Gem;     // picture of each label
    QList<QString> GemName; // gem key of each label
    QList<qint32> GemCount;
    float bound_width = 0;
    float bound_height = 0;
    float bound_ratio = 0;

    void SetItUpAfterSetParameters();

    struct Grid {
        int rows = 0;
        int columns = 0;
    };
    // The grid for n labels in a region of the given ratio (width / height / 2).
    static Grid gridFor(int n, float ratio);

  protected:
    void start() override;
};
