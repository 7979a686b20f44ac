#pragma once
// The overall ranking: the school's students by their count over all gem kinds, for the whole
// school or one grade and class.

#include "Ranking_Filter.h"

class RA9_Ranking_B : public Ranking_Filter {
    Q_OBJECT

  public:
    QString Rank_B_Box = QStringLiteral("Rank_B_Box");
    static constexpr int kCount = 50; // how many students the server lists

    void opening() override;
    void GetUserRewardRecordingList(const QString& user_id, const QString& school_id, const QString& grade,
                                    const QString& class_num);
    // What the ranking routine does with an answer once it is decrypted: replace the rows with it.
    void showAnswer(const QString& text);

  public slots:
    void Fliter_btn();
    void Back_btn();
    void Home_btn();

  private:
    void onAnswer(const JsonNode& envelope);
    void fillOwnRank(const JsonNode& user);
};
