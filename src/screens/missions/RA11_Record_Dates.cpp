// The date half of the record screen: the six fields, their correction rules and the search.
#include "RA11_Record.h"

#include "Language.h"
#include "MessageBox.h"
#include "Records.h"

#include <tuple>

std::function<QDate()> RA11_Record::today = [] { return QDate::currentDate(); };

namespace {
void say(const QString& key) {
    MessageBox::open_Message(Language::text(key));
}

// A field's value; a text that is not a number counts as an empty field.
std::optional<int> valueOf(const UiElement& field) {
    bool ok = false;
    const int v = field.text().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}
int numberOf(const UiElement& field) {
    return valueOf(field).value_or(0);
}
} // namespace

RA11_Record::RA11_Record() {
    end_time = today();
    start_time = end_time.addMonths(-1);
}

QString RA11_Record::Num_Format(const QString& text) {
    const int v = text.toInt();
    return v > 9 ? text : QString::number(v);
}

QString RA11_Record::dayCountMessage(const QString& month, const QString& days) {
    const QString m = Num_Format(month);
    const QString n = Num_Format(days);
    if (App_Info::Language_code == QLatin1String("Ch_Zh"))
        return m + QStringLiteral("月只有") + n + QStringLiteral("日喔!");
    if (App_Info::Language_code == QLatin1String("En"))
        return QStringLiteral(" This ") + m + QStringLiteral(" Month have ") + n + QStringLiteral("Day!");
    return {};
}

RA11_Record::End RA11_Record::fields(bool startEnd) const {
    if (startEnd) return {Start_time_Year, Start_time_Month, Start_time_Day};
    return {End_time_Year, End_time_Month, End_time_Day};
}

QString RA11_Record::dateText(const End& e) {
    return e.year.text() + QLatin1Char('-') + e.month.text().rightJustified(2, QLatin1Char('0')) + QLatin1Char('-') +
           e.day.text().rightJustified(2, QLatin1Char('0'));
}

QString RA11_Record::requestStart() const {
    return dateText(fields(true)) + QStringLiteral(" 00:00:00");
}
QString RA11_Record::requestEnd() const {
    return dateText(fields(false)) + QStringLiteral(" 24:00:00");
}

void RA11_Record::yearRules(bool startEnd) {
    const End e = fields(startEnd);
    const QDate now = today();
    if (!valueOf(e.year)) {
        e.year.setText(QStringLiteral("2000"));
        say(QStringLiteral("Record_msg02"));
    }
    if (numberOf(e.year) < 2000) {
        e.year.setText(QStringLiteral("2000"));
        say(QStringLiteral("Record_msg03"));
    }
    if (numberOf(e.year) > now.year()) {
        e.year.setText(QString::number(now.year()));
        say(QStringLiteral("Record_msg04"));
    }
    monthRules(startEnd);
    e.year.setText(Num_Format(e.year.text()));
}

void RA11_Record::monthRules(bool startEnd) {
    const End e = fields(startEnd);
    const QDate now = today();
    if (!valueOf(e.month)) {
        e.month.setText(QStringLiteral("1"));
        say(QStringLiteral("Record_msg02"));
    }
    if (numberOf(e.month) <= 0) {
        e.month.setText(QStringLiteral("1"));
        say(QStringLiteral("Record_msg05"));
    }
    if (numberOf(e.month) > 12) {
        e.month.setText(QStringLiteral("12"));
        say(QStringLiteral("Record_msg06"));
    }
    if (numberOf(e.year) == now.year() && numberOf(e.month) > now.month()) {
        e.month.setText(QString::number(now.month()));
        say(QStringLiteral("Record_msg07"));
    }
    dayRules(startEnd);
    e.month.setText(Num_Format(e.month.text()));
}

void RA11_Record::dayRules(bool startEnd) {
    const End e = fields(startEnd);
    const QDate now = today();
    if (!valueOf(e.day)) {
        e.day.setText(QStringLiteral("1"));
        say(QStringLiteral("Record_msg02"));
    }
    // 0 when year or month is no calendar month: then no day count applies.
    const int days = QDate(numberOf(e.year), numberOf(e.month), 1).daysInMonth();
    if (numberOf(e.day) <= 0) {
        e.day.setText(QStringLiteral("1"));
        say(QStringLiteral("Record_msg08"));
    }
    if (days > 0 && numberOf(e.day) > days) {
        e.day.setText(QString::number(days));
        const QString text = dayCountMessage(e.month.text(), QString::number(days));
        if (!text.isEmpty()) MessageBox::open_Message(text);
    }
    if (numberOf(e.year) == now.year() && numberOf(e.month) == now.month() && numberOf(e.day) > now.day()) {
        e.day.setText(QString::number(now.day()));
        say(QStringLiteral("Record_msg09"));
    }
    e.day.setText(Num_Format(e.day.text()));
}

void RA11_Record::Start_Year_InputField_end_edit() {
    yearRules(true);
}
void RA11_Record::Start_time_Month_InputField_end_edit() {
    monthRules(true);
}
void RA11_Record::Start_time_Day_InputField_end_edit() {
    dayRules(true);
}
void RA11_Record::End_time_Year_InputField_end_edit() {
    yearRules(false);
}
void RA11_Record::End_time_Month_InputField_end_edit() {
    monthRules(false);
}
void RA11_Record::End_time_Day_InputField_end_edit() {
    dayRules(false);
}

void RA11_Record::Search_btn() {
    // Ends the running query: its request is aborted and no answer of it is handled any more.
    delete query_.data();
    LoadingLabel.setVisible(false);
    const End s = fields(true), e = fields(false);
    const auto from = std::make_tuple(numberOf(s.year), numberOf(s.month), numberOf(s.day));
    const auto to = std::make_tuple(numberOf(e.year), numberOf(e.month), numberOf(e.day));
    if (from <= to) {
        GetUserRewardRecordingList(user_info::user_id, user_info::school_id, requestStart(), requestEnd());
        return;
    }
    // The aborted first page may have left the overlay up.
    if (Data_MessageBox::MessageBox) Data_MessageBox::MessageBox.setVisible(false);
    say(QStringLiteral("Record_msg01"));
    emptyList();
    showStatus(QStringLiteral("msg04"));
}
