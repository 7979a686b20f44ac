#pragma once
// What both ranking screens share: the message panel, the list area and the grade and class
// filter. A choice in a drop-down is only recorded; the screen's buttons send it.

#include "ScreenScript.h"

#include "AppLog.h"
#include "DeferredRows.h"
#include "Endpoints.h"
#include "JsonNode.h"

class ElementScript;
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

struct Expect;
struct RoutineSpec;

class JsonNode;

class Ranking_Filter : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement MessageBox; // the screen's own message panel, not the dialog
    UiElement List;
    UiElement Rank_List;
    UiElement Grades_Dropdown;
    QStringList grades_ids;
    UiElement Class_Dropdown;
    QStringList class_ids;
    QString grades_num;
    QString class_num;
    QString gem_name;
    // Ranking requests that have ended, in any outcome; tests and the tour wait on it.
    int rankingsDone = 0;
    // Grade requests ended in any outcome, and class answers received, stale ones included.
    int gradeAnswers = 0;
    int classAnswers = 0;

    void GetschoolGrades();
    void GetschoolClass(const QString& grade);

    // The student line of a ranking record: "name class (number)".
    static QString studentLine(const JsonNode& r, const QString& name);
    // Places 1 to 3 show their medal and no text; any other place shows its number on the plain one.
    static void showPlace(const UiElement& picture, const UiElement& rankText, const QString& prefix);
    // The rows are built as they come near the view (see DeferredRows); tests and the tour
    // reach row i, and every row above it, through this.
    void buildRowsUpTo(int i) { rows_->buildUpTo(i); }
    DeferredRows& deferredRows() { return *rows_; }

  signals:
    void rankingDone();

  public slots:
    // Every row built at once, for the screen tour ("call:buildAllRows") and tests; rows far from
    // the view still show only once the list scrolls to them.
    void buildAllRows() { rows_->buildAll(); }
    void OnGradesValueChange(int v);
    void OnClassValueChange(int v);
    // The drop-downs report every value change here; only attached handlers act on it.
    void gradesValueChanged(int v);
    void classValueChanged(int v);

  protected:
    // Finds the named elements the filter and the lists use.
    void findFilterElements();
    void showPanel(const QString& key);
    void hidePanel();
    // False, with its panel shown, for a refusal ("msg02" when there is no data, else "msg03")
    // or an answer without its result.
    bool answerUsable(const JsonNode& envelope);
    // The same with other rules, e.g. a reload's.
    bool answerUsable(const JsonNode& envelope, const Expect& expect);
    // Removes the rows of the last answer and takes the list back to its top.
    void clearRows();
    // Staff hold no place: hide the own-rank row and give the list its room.
    void hideOwnRank(const QString& boxName, double top);
    // One ranking request: the last answer's rows go and its text is kept in `date` as it arrives,
    // a failure shows in the message panel, and every outcome counts as a finished ranking.
    void sendRanking(RoutineSpec req, bool overlay, const char* what, std::function<void(const JsonNode&)> onAnswer);
    // Places `students.count()` rows `pitch` apart from `first` below the list's top (anchored
    // y = -first - pitch * i), sets the list's height to `base` + pitch * i after the last one,
    // and leaves each row's filling to `fill` once the row is built.
    void placeRows(const QString& templ, const JsonNode& students, double first, double pitch, double base,
                   std::function<void(ElementScript* row, const JsonNode& student)> fill);
    void finishRanking() {
        ++rankingsDone;
        emit rankingDone();
    }

  private:
    void onGrades(const JsonNode& envelope);
    void onClasses(const JsonNode& envelope);
    static void resetOptions(const UiElement& dropdown, QStringList& ids);

    DeferredRows* rows_ = new DeferredRows(this);
    JsonNode students_;               // the answer's students, for the rows still to be built
    QHash<QString, double> halfRows_; // half a row's height per template, measured once
    bool gradesAttached_ = false;
    bool classAttached_ = false;
    int classRequest_ = 0; // the latest class request; older answers are dropped
};
