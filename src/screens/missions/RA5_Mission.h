#pragma once
// The mission list: missions of the chosen tag, one row each, and the refill of the shared
// mission dictionary the details and reward pages read.

#include "ScreenScript.h"

#include "DeferredRows.h"
#include "JsonNode.h"

#include <QHash>
#include <QString>
#include <QStringList>

class RA5_Mission : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement MessageBox;
    QString Mission_Line_1 = QStringLiteral("Mission_Line_1");
    QString Mission_Line_2 = QStringLiteral("Mission_Line_2");
    QString Mission_Line_3 = QStringLiteral("Mission_Line_3");
    QString Mission_Line_4 = QStringLiteral("Mission_Line_4");
    UiElement List;
    UiElement DropDown;
    QStringList classlist;
    QString mission_tag = QStringLiteral("All");

    void opening() override;
    void Getmission_tag(const QString& school_id, const QString& user_id);
    void GetUserProfileInformation(const QString& user_id, const QString& school_id, const QString& mission_tag);

    // The mission_tag field sent for a filter.
    static QString tagField(const QString& filter);
    // The template for a task's reward_max: by the number of kinds above 0.
    static QString templateFor(const JsonNode& reward_max);
    static bool levelled(const JsonNode& reward_max);
    // What a tasks answer does to the screen: rows, dictionary, message panel.
    void showTasks(const JsonNode& envelope, const QString& text);
    // The rows are built as they come near the view (see DeferredRows); tests and the tour
    // reach row i, and every row above it, through this.
    void buildRowsUpTo(int i) { rows_->buildUpTo(i); }
    DeferredRows& deferredRows() { return *rows_; }

  public slots:
    // Every row built at once, for the screen tour ("call:buildAllRows") and tests; rows far from
    // the view still show only once the list scrolls to them.
    void buildAllRows() { rows_->buildAll(); }
    void OnValueChange();
    // Steps the filter to the next option, as a key press on the drop-down would.
    void nextTag();
    void Back_btn();
    void Home_btn();

  private:
    void onTags(const JsonNode& envelope);
    UiElement buildRow(const JsonNode& task, qint32 i);
    double templateHeight(const QString& name);
    void removeRows();
    void showText(const QString& text);
    void setListTop();

    // Each tasks request gets the next number; only the answer to the newest one is used.
    quint64 tasksAsked_ = 0;
    DeferredRows* rows_ = new DeferredRows(this);
    JsonNode tasks_; // the answer's tasks, for the rows still to be built
    QHash<QString, double> templateHeights_;
};
