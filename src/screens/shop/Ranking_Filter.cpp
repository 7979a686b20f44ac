#include "Ranking_Filter.h"

#include "ElementScript.h"
#include "Templates.h"

#include "JsonNode.h"
#include "Language.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "UiRect.h"

#include <QPointer>

namespace {
QStringList optionsOf(const UiElement& dropdown) {
    return dropdown.property("options").toStringList();
}
} // namespace

void Ranking_Filter::findFilterElements() {
    MessageBox = find(QStringLiteral("MessageBox"));
    List = find(QStringLiteral("List"));
    Rank_List = find(QStringLiteral("Rank_List"));
    Grades_Dropdown = find(QStringLiteral("Grades_Dropdown"));
    Class_Dropdown = find(QStringLiteral("Class_Dropdown"));
}

QString Ranking_Filter::studentLine(const JsonNode& r, const QString& name) {
    // A school may keep other students' class and number out of its rankings: the name alone
    // then, not "A. Lam  ()".
    if (r["class"].asText().isEmpty() && r["class_num"].asText().isEmpty()) return name;
    return name + QLatin1Char(' ') + r["class"].asText() + QStringLiteral(" (") + r["class_num"].asText() +
           QLatin1Char(')');
}

void Ranking_Filter::showPlace(const UiElement& picture, const UiElement& rankText, const QString& prefix) {
    const QString place = rankText.text();
    if (place == QLatin1String("1") || place == QLatin1String("2") || place == QLatin1String("3")) {
        picture.setPicture(prefix + place);
        rankText.setText(QString());
    } else {
        picture.setPicture(prefix + QLatin1Char('4'));
    }
}

void Ranking_Filter::showPanel(const QString& key) {
    MessageBox.setText(Language::text(key));
    MessageBox.setVisible(true);
}

void Ranking_Filter::hidePanel() {
    MessageBox.setVisible(false);
}

void Ranking_Filter::clearRows() {
    rows_->clear();
    for (const UiElement& row : List.children())
        row.destroy();
    if (UiRect* r = List.rect()) r->setAnchoredPosition(QPointF(0, 0));
}

void Ranking_Filter::placeRows(const QString& templ, const JsonNode& students, double first, double pitch, double base,
                               std::function<void(ElementScript*, const JsonNode&)> fill) {
    students_ = students;
    const int n = students.isArray() ? students.count() : 0;
    // The height the list has after its last row, set once: every change of the list's size
    // moves all its rows again, so setting it per row would cost rows squared.
    if (UiRect* r = List.rect(); r && n > 0) r->setSizeDelta(QPointF(r->sizeDelta().x(), base + pitch * (n - 1)));
    // The row's anchored position is its centre; the template's height gives its upper edge.
    auto half = halfRows_.constFind(templ);
    if (half == halfRows_.constEnd() && n > 0)
        half = halfRows_.insert(templ, Templates::layoutSize(templ, List).y() / 2);
    const double halfRow = half == halfRows_.constEnd() ? 0 : *half;
    rows_->reset(
        List, n, [=](int i) { return first + pitch * i - halfRow; },
        [this, templ, first, pitch, fill = std::move(fill)](int i) {
            const UiElement row = Templates::instantiate(templ, List);
            ElementScript* script = row.script<ElementScript>();
            if (!script) return row;
            if (UiRect* r = row.rect()) {
                r->setScale(QVector3D(1, 1, 1));
                r->setAnchoredPosition(QPointF(0, -first - pitch * i));
            }
            fill(script, students_[i]);
            return row;
        });
}

void Ranking_Filter::hideOwnRank(const QString& boxName, double top) {
    find(QStringLiteral("MyRank")).setVisible(false);
    find(boxName).setVisible(false);
    if (UiRect* r = Rank_List.rect()) {
        r->setOffsetMin(QPointF(70, 100));
        r->setOffsetMax(QPointF(-70, top));
    }
}

void Ranking_Filter::resetOptions(const UiElement& dropdown, QStringList& ids) {
    ids = QStringList{QString()};
    dropdown.setProperty("options", QStringList{Language::text(QStringLiteral("all"))});
}

void Ranking_Filter::GetschoolGrades() {
    RoutineSpec req = makeRequest(Endpoint::SchoolGrades);
    req.style = FailureStyle::ScreenPanel;
    req.overlay = true;
    req.onFailureText = [this](const QString& text) {
        MessageBox.setText(text);
        MessageBox.setVisible(true);
        ++gradeAnswers;
    };
    req.onText = [this](const QString& text) {
        date = text;
        qCDebug(lcScreens).noquote() << "grades" << text;
    };
    req.onUnreadable = [this] { ++gradeAnswers; };
    req.onAnswer = [this](const JsonNode& envelope, const QString&) {
        onGrades(envelope);
        ++gradeAnswers;
    };
    runRoutine(this, std::move(req));
}

bool Ranking_Filter::answerUsable(const JsonNode& envelope) {
    static const Expect ranked{.refused = {.reasons = {{kReasonNoData, "msg02"}}, .key = "msg03"},
                               .empty = {.key = "msg02"}};
    return answerUsable(envelope, ranked);
}

bool Ranking_Filter::answerUsable(const JsonNode& envelope, const Expect& expect) {
    return acceptAnswer(envelope, expect, [this](const QString& text) {
        MessageBox.setText(text);
        MessageBox.setVisible(true);
    });
}

void Ranking_Filter::onGrades(const JsonNode& envelope) {
    if (!answerUsable(envelope)) return;
    const QString all = Language::text(QStringLiteral("all"));
    resetOptions(Grades_Dropdown, grades_ids);
    Grades_Dropdown.setProperty("value", 0);
    Grades_Dropdown.setProperty("caption", all);
    resetOptions(Class_Dropdown, class_ids);
    Class_Dropdown.setProperty("value", 0);
    Class_Dropdown.setProperty("caption", all);
    QStringList options = optionsOf(Grades_Dropdown);
    const JsonNode grades = envelope["result"]["grade"];
    for (int i = 0; grades.isArray() && i < grades.count(); ++i) {
        options.append(grades[i]["grade_name_en"].asText());
        grades_ids.append(grades[i]["grade_id"].asText());
    }
    Grades_Dropdown.setProperty("options", options);
    gradesAttached_ = true;
}

void Ranking_Filter::gradesValueChanged(int v) {
    if (gradesAttached_) OnGradesValueChange(v);
}

void Ranking_Filter::classValueChanged(int v) {
    if (classAttached_) OnClassValueChange(v);
}

void Ranking_Filter::OnGradesValueChange(int v) {
    qCDebug(lcScreens).noquote() << "OnGradesValueChange" << grades_ids.value(v);
    Class_Dropdown.setProperty("value", 0);
    Class_Dropdown.setProperty("caption", Language::text(QStringLiteral("all")));
    grades_num = v > 0 ? grades_ids.value(v) : QString();
    qCDebug(lcScreens).noquote() << "GetschoolClass" << v << grades_num;
    GetschoolClass(grades_num);
}

void Ranking_Filter::OnClassValueChange(int v) {
    qCDebug(lcScreens).noquote() << "OnClassValueChange" << class_ids.value(v);
    class_num = v > 0 ? class_ids.value(v) : QString();
    qCDebug(lcScreens).noquote() << "GetschoolClass" << v << class_num;
}

void Ranking_Filter::GetschoolClass(const QString& grade) {
    const int request = ++classRequest_;
    RoutineSpec req = makeRequest(Endpoint::SchoolClassList, {{"school_id", user_info::school_id}, {"grade[]", grade}});
    req.style = FailureStyle::ScreenPanel;
    req.overlay = false;
    // Only the answer to the latest grade choice may fill the class list: an earlier one that
    // arrives late belongs to a grade no longer chosen.
    req.onFailureText = [this, request](const QString& text) {
        ++classAnswers;
        if (request != classRequest_) return;
        MessageBox.setText(text);
        MessageBox.setVisible(true);
    };
    req.onText = [this, request](const QString& text) {
        ++classAnswers;
        if (request != classRequest_) return;
        date = text;
        qCDebug(lcScreens).noquote() << "classes" << text;
    };
    req.onAnswer = [this, request](const JsonNode& envelope, const QString&) {
        if (request == classRequest_) onClasses(envelope);
    };
    runRoutine(this, std::move(req));
}

void Ranking_Filter::onClasses(const JsonNode& envelope) {
    resetOptions(Class_Dropdown, class_ids);
    QStringList options = optionsOf(Class_Dropdown);
    const JsonNode rooms = envelope["result"]["classroom"];
    for (int i = 0; rooms.isArray() && i < rooms.count(); ++i) {
        options.append(rooms[i]["classroom_name"].asText());
        class_ids.append(rooms[i]["classroom_code"].asText());
    }
    Class_Dropdown.setProperty("options", options);
    classAttached_ = true;
}

void Ranking_Filter::sendRanking(RoutineSpec req, bool overlay, const char* what,
                                 std::function<void(const JsonNode&)> onAnswer) {
    req.style = FailureStyle::ScreenPanel;
    req.overlay = overlay;
    req.onFailureText = [this](const QString& text) {
        MessageBox.setText(text);
        MessageBox.setVisible(true);
        finishRanking();
    };
    req.onUnreadable = [this] { finishRanking(); };
    req.onText = [this, what](const QString& text) {
        date = text;
        qCDebug(lcScreens).noquote() << what << text;
    };
    // The rows go once the answer reads as an envelope: one that cannot be read changes nothing.
    req.onAnswer = [this, onAnswer = std::move(onAnswer)](const JsonNode& envelope, const QString&) {
        clearRows();
        onAnswer(envelope);
        finishRanking();
    };
    runRoutine(this, std::move(req));
}
