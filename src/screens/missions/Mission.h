#pragma once
// One row of the mission list: tag, name, description, open period, repeat note and the gems
// the mission rewards. The list fills the fields; the row shows them when it first starts.

#include "ElementScript.h"

#include <QList>
#include <QString>
#include <QStringList>

class Mission : public ElementScript {
    Q_OBJECT

  public:
    UiElement Finished_icon;
    QList<UiElement> Reward_Gem;
    QString mission_id = QStringLiteral("");
    QString repeat_mission = QStringLiteral("");
    QString mission_tag;
    QString gem_tag;
    QString mission_name;
    QString mission_info;
    QStringList mission_reward;
    QStringList mission_reward_min = sevenZeros();
    QStringList mission_reward_max = sevenZeros();
    QString open_time;
    QString close_time;
    qint32 gem = 1;
    qint32 mission_num = 0;
    bool mission_complete = false;

    static QStringList sevenZeros() { return QStringList(7, QStringLiteral("0")); }

  public slots:
    void Details_btn();

  protected:
    void start() override;

  private:
    void showRewards();
    void fillSlot(int kind, const QString& text);
};
