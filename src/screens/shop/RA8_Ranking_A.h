#pragma once
// The gem ranking: the school's students by their count of one gem kind, for the whole school
// or one grade and class; a student also sees his or her own place.

#include "Ranking_Filter.h"

class RA8_Ranking_A : public Ranking_Filter {
    Q_OBJECT

  public:
    QString Rank_A_Box = QStringLiteral("Rank_A_Box");

    void opening() override;
    void GetUserRewardRecordingList(const QString& user_id, const QString& school_id, const QString& gem_type,
                                    const QString& grade, const QString& class_num);
    void GetRankingOfAllStudentsAndUserByGemName(const QString& user_id, const QString& school_id,
                                                 const QString& gem_type, const QString& grade,
                                                 const QString& class_num);
    // What the first load does with an answer once it is decrypted: replace the rows with it.
    void showAnswer(const QString& text);

  public slots:
    void Gem_1_btn() { chooseGem(1); }
    void Gem_2_btn() { chooseGem(2); }
    void Gem_3_btn() { chooseGem(3); }
    void Gem_4_btn() { chooseGem(4); }
    void Gem_5_btn() { chooseGem(5); }
    // Positions 6 and 7 of the gem kinds: the school has five, so these do nothing.
    void Gem_6_btn() {}
    void Gem_7_btn() {}
    void Fliter_btn();
    void Back_btn();
    void Home_btn();

  private:
    enum class Load { First, Reload };
    void request(Load load, const QString& user_id, const QString& school_id, const QString& gem_type,
                 const QString& grade, const QString& class_num, bool overlay);
    void onAnswer(Load load, const QString& gem_type, const JsonNode& envelope);
    void fillOwnRank(Load load, const QString& gem_type, const JsonNode& user);
    void buildRows(Load load, const QString& gem_type, const JsonNode& students);
    void chooseGem(int k);
    void labelGemButtons();
};
