#pragma once
// The reward records between two dates: six date fields with their correction rules, and one
// long list of every record of the query, whose pages are fetched one after another. A fixed
// pool of boxes, as many as page 0 has records, is re-bound to the records in view.

#include "RewardItemData.h"
#include "ScreenScript.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class JsonNode;

class RA11_Record : public ScreenScript {
    Q_OBJECT

  public:
    RA11_Record();
    // Today's local date; tests set it.
    static std::function<QDate()> today;

    QDate end_time;
    QDate start_time;
    UiElement Start_time_Year, Start_time_Month, Start_time_Day;
    UiElement End_time_Year, End_time_Month, End_time_Day;
    QString date;
    QString Record_msgbox = QStringLiteral("Record_msgbox");
    UiElement List;
    UiElement DateBox;
    qint32 total_gem = 0;
    QStringList gem_name;
    QList<qint32> gem_num;
    float Box_Location = 0;
    UiElement LoadingLabel;
    QString page_user_id, page_school_id, page_start_time, page_end_time;
    qint32 now_page_opened = 0;
    QList<RewardItemData> pagelist;
    float height_now = 0;
    QList<UiElement> BoxesInstances;
    UiElement TempCalUse;
    qint32 total_page = 0;
    qint32 last_win_start_index = 0;
    qint32 last_win_end_index = 0;
    bool mylock = true;

    void opening() override;

    static QString Num_Format(const QString& text);
    // "This 4 Month have 30Day!" in the UI language; empty for a language without one.
    static QString dayCountMessage(const QString& month, const QString& days);
    // The request's date texts: "2024-03-05 00:00:00" and "2024-04-05 24:00:00".
    QString requestStart() const;
    QString requestEnd() const;

    void GetUserRewardRecordingList(const QString& user_id, const QString& school_id, const QString& start_time,
                                    const QString& end_time);
    void GetUserRewardRecordingListNewPages();
    // The per-frame step: re-binds the pool when the window's start has moved.
    void windowingStep();
    void RelateLayout(int win_start_index, int win_end_index);
    // The list's scroll offset in design units, growing as the list scrolls down.
    double scrollOffset() const;
    void setScrollOffset(double offset) const;
    // Answers handled so far in the current query (page 0 counts); for the screen tour.
    int pagesHandled() const { return pagesHandled_; }

    // The date rules of one end of the range (start or end), from the year, month or day down.
    void yearRules(bool startEnd);
    void monthRules(bool startEnd);
    void dayRules(bool startEnd);

  public slots:
    void Start_Year_InputField_end_edit();
    void Start_time_Month_InputField_end_edit();
    void Start_time_Day_InputField_end_edit();
    void End_time_Year_InputField_end_edit();
    void End_time_Month_InputField_end_edit();
    void End_time_Day_InputField_end_edit();
    void Search_btn();
    void Back_btn();
    void Home_btn();

  private:
    struct End {
        UiElement year, month, day;
    };
    End fields(bool startEnd) const;
    static QString dateText(const End& e);
    void showStatus(const QString& key);
    void showStatusText(const QString& text);
    void emptyList();
    void setListHeight(double h) const;
    void onFirstPage(const JsonNode& envelope, const QString& text, const QStringList& query);
    void onNextPage(const JsonNode& envelope, const QString& text);
    void buildRecord(const JsonNode& record, bool withBox);
    QObject* newQuery();

    QTimer frame_;
    // Owns the routines of the current query; a new search deletes it, which aborts its
    // request and drops any answer still on the way.
    QPointer<QObject> query_;
    int pagesHandled_ = 0;
};
