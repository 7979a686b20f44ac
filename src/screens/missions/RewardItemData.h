#pragma once
// One reward record as the list keeps it: what a box needs to show it, and where it sits.

#include <QList>
#include <QString>
#include <QStringList>

#include <limits>

class RewardItemData {
  public:
    // A gem count the server sent that is no whole number of 32 bits; its box shows "-".
    static constexpr qint32 kNotACount = std::numeric_limits<qint32>::min();

    QString title_en;
    QString datetime;
    qint32 gem_num_0 = 0;
    qint32 gem_num_1 = 0;
    qint32 gem_num_2 = 0;
    qint32 gem_num_3 = 0;
    qint32 gem_num_4 = 0;
    qint32 total_gem = 0;    // gem kinds whose count is not 0
    QList<qint32> gem_num;   // those counts, in gem order
    QStringList gem_name;    // their names, same order
    QString description;     // the record's message
    float my_height_pos = 0; // vertical anchored position of its box
    float my_own_height = 0; // height of its box
};
