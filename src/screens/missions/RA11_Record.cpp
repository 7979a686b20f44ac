// The record screen: its opening, the query of a date range, and the way back.
#include "RA11_Record.h"

#include "AppLog.h"
#include "JsonNode.h"
#include "Language.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"

void RA11_Record::opening() {
    if (!ScreenOpening::standard(this)) return;
    Start_time_Year = find(QStringLiteral("Start_time_Year"));
    Start_time_Month = find(QStringLiteral("Start_time_Month"));
    Start_time_Day = find(QStringLiteral("Start_time_Day"));
    End_time_Year = find(QStringLiteral("End_time_Year"));
    End_time_Month = find(QStringLiteral("End_time_Month"));
    End_time_Day = find(QStringLiteral("End_time_Day"));
    List = find(QStringLiteral("List"));
    DateBox = find(QStringLiteral("DateBox"));
    LoadingLabel = find(QStringLiteral("LoadingLabel"));
    TempCalUse = find(QStringLiteral("TempCalUse"));

    Start_time_Year.setText(QString::number(start_time.year()));
    Start_time_Month.setText(QString::number(start_time.month()));
    Start_time_Day.setText(QString::number(start_time.day()));
    End_time_Year.setText(QString::number(end_time.year()));
    End_time_Month.setText(QString::number(end_time.month()));
    End_time_Day.setText(QString::number(end_time.day()));

    frame_.setInterval(16);
    connect(&frame_, &QTimer::timeout, this, &RA11_Record::windowingStep);
    frame_.start();
    GetUserRewardRecordingList(user_info::user_id, user_info::school_id, requestStart(), requestEnd());
}

QObject* RA11_Record::newQuery() {
    delete query_.data();
    query_ = new QObject(this);
    return query_;
}

void RA11_Record::showStatus(const QString& key) {
    showStatusText(Language::text(key));
}

void RA11_Record::showStatusText(const QString& text) {
    DateBox.setText(text);
    DateBox.setVisible(true);
}

void RA11_Record::GetUserRewardRecordingList(const QString& user_id, const QString& school_id,
                                             const QString& start_time, const QString& end_time) {
    mylock = true;
    emptyList();
    pagelist = {};
    now_page_opened = 0;
    height_now = 0;
    pagesHandled_ = 0;
    DateBox.setVisible(false);
    setListHeight(0);
    Box_Location = 0;
    setScrollOffset(0);

    RoutineSpec req = makeRequest(Endpoint::RewardPerPage, {{"user_id", user_id},
                                                            {"school_id", school_id},
                                                            {"start_time", start_time},
                                                            {"end_time", end_time},
                                                            {"page", 0}});
    QObject* query = newQuery();
    const QStringList asked{user_id, school_id, start_time, end_time};
    req.overlay = true;
    req.style = FailureStyle::ScreenPanel;
    req.onFailureText = [this](const QString&) {
        showStatus(QStringLiteral("msg01_1"));
        mylock = false;
    };
    req.onUnreadable = [this] { mylock = false; };
    req.onAnswer = [this, query, asked](const JsonNode& envelope, const QString& text) {
        if (query == query_) onFirstPage(envelope, text, asked);
    };
    runRoutine(query, std::move(req));
}

void RA11_Record::Back_btn() {
    ScreenOpening::openHome();
}
void RA11_Record::Home_btn() {
    ScreenOpening::openHome();
}
