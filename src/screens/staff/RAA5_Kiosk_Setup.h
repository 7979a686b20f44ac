#pragma once
// Kiosk setup: the gems each scan gives, a description, a running time and a pass code; the
// kiosk is registered with the server and the kiosk screen opens. The settings can be
// remembered for next time (the pass code in protected storage).

#include "ScreenScript.h"

#include <QList>
#include <QString>
#include <array>

class RAA5_Kiosk_Setup : public ScreenScript {
    Q_OBJECT

  public:
    QList<UiElement> GemElements;
    UiElement password;
    UiElement info;
    UiElement day, hr, min;
    UiElement SavePreference;
    std::array<qint32, 3> dayHrMinVal{0, 0, 0};
    QList<UiElement> GemsCountField;
    QList<qint32> GemCounts;
    bool isSubmitting = false;

    void opening() override;
    // The request's `minute`: days, hours and minutes in minutes, held within 32 bits.
    qint32 totalMinutes() const;
    // The request's `gem_num`: "[1,0,2,0,0]".
    QString gemNumText() const;
    bool saveToggleOn() const;

    static const QStringList kStoreKeys; // the keys in the settings store
    static const QString kPassCodeKey;   // the key in the protected store

  public slots:
    void ClickAdd(int gem_index);
    void ClickReduce(int gem_index);
    void ChangedValue(int gem_index);
    void ChangedValueTime(int index);
    void Submit();
    void Back();
    void Home_btn();

  private:
    void CreateKiosk();
    void fillFromStore();
    void saveOrForget();
    UiElement timeField(int index) const;
};
