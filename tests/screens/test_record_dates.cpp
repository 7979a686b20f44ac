// The record screen's date fields: every correction rule and its message, the day counts in
// both UI languages, the range the screen opens with, and the order check of the search.

#include "test_record_env.h"

using namespace home_test;
using namespace record_test;

namespace {
const QDate kToday(2024, 5, 20);
} // namespace

class TestRecordDates : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;
    std::unique_ptr<TestShell> t;

    RA11_Record* openScreen() {
        env->server->answerPlain(kPerPage, envelope(false, QJsonValue(), "No Data Available"));
        t = std::make_unique<TestShell>();
        if (!t->open(QStringLiteral("RA11_Record")) || !env->routineDone(kPerPage)) return nullptr;
        return screen(*t);
    }
    bool closeDialogs() { return ::closeDialogs(*t); }
    // A tap into the field, then the Return key, which ends its editing.
    bool endEditing(const UiElement& field) {
        t->window().requestActivate();
        if (!QTest::qWaitForWindowActive(&t->window()) || !t->tap(field)) return false;
        QQuickItem* input = nullptr;
        for (QQuickItem* c : field.item()->findChildren<QQuickItem*>())
            if (!input && (c->flags() & QQuickItem::ItemAcceptsInputMethod)) input = c;
        if (!QTest::qWaitFor([&] { return input && input->hasActiveFocus(); }, 2000)) return false;
        QTest::keyClick(&t->window(), Qt::Key_Return);
        return true;
    }

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() {
        signIn(QStringLiteral("3"));
        RA11_Record::today = [] { return kToday; };
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    void cleanup() {
        t.reset();
        env.reset();
        App_Info::Language_code = QStringLiteral("En");
        RA11_Record::today = [] { return QDate::currentDate(); };
    }

    void numFormat_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("05") << "05"
                            << "5";
        QTest::newRow("0") << "0"
                           << "0";
        QTest::newRow("12") << "12"
                            << "12";
        QTest::newRow("012") << "012"
                             << "012";
        QTest::newRow("9") << "9"
                           << "9";
    }
    void numFormat() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(RA11_Record::Num_Format(in), out);
    }

    void corrections_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("before"); // year/month/day
        QTest::addColumn<char>("edited");    // 'y', 'm' or 'd'
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("keys"); // message keys, or texts starting with a blank
        QTest::newRow("31 in April") << true << "2023/4/31" << 'd' << "En"
                                     << "2023/4/30" << QStringList{" This 4 Month have 30Day!"};
        QTest::newRow("31 in April, Chinese") << true << "2023/4/31" << 'd' << "Ch_Zh"
                                              << "2023/4/30" << QStringList{"4月只有30日喔!"};
        QTest::newRow("other language: no count message") << true << "2023/4/31" << 'd' << "Fr"
                                                          << "2023/4/30" << QStringList{};
        QTest::newRow("29 February, leap year") << true << "2024/2/29" << 'd' << "En"
                                                << "2024/2/29" << QStringList{};
        QTest::newRow("29 February, common year") << true << "2023/2/29" << 'd' << "En"
                                                  << "2023/2/28" << QStringList{" This 2 Month have 28Day!"};
        QTest::newRow("year to a common year re-checks the day")
            << true << "2023/2/29" << 'y' << "En"
            << "2023/2/28" << QStringList{" This 2 Month have 28Day!"};
        QTest::newRow("year to a leap year keeps 28") << true << "2024/2/28" << 'y' << "En"
                                                      << "2024/2/28" << QStringList{};
        QTest::newRow("month 0") << true << "2023/0/5" << 'm' << "En"
                                 << "2023/1/5" << QStringList{"Record_msg05"};
        QTest::newRow("month 13") << true << "2023/13/5" << 'm' << "En"
                                  << "2023/12/5" << QStringList{"Record_msg06"};
        QTest::newRow("month 05") << true << "2023/05/5" << 'm' << "En"
                                  << "2023/5/5" << QStringList{};
        QTest::newRow("month empty") << false << "2023//5" << 'm' << "En"
                                     << "2023/1/5" << QStringList{"Record_msg02"};
        QTest::newRow("month after this month") << true << "2024/7/1" << 'm' << "En"
                                                << "2024/5/1" << QStringList{"Record_msg07"};
        QTest::newRow("letters in the year") << true << "20x4/3/3" << 'y' << "En"
                                             << "2000/3/3" << QStringList{"Record_msg02"};
        QTest::newRow("empty year") << true << "/3/3" << 'y' << "En"
                                    << "2000/3/3" << QStringList{"Record_msg02"};
        QTest::newRow("1999") << true << "1999/3/3" << 'y' << "En"
                              << "2000/3/3" << QStringList{"Record_msg03"};
        QTest::newRow("year after this year") << false << "2025/3/3" << 'y' << "En"
                                              << "2024/3/3" << QStringList{"Record_msg04"};
        QTest::newRow("year after this year, month and day too")
            << false << "2025/9/31" << 'y' << "En"
            << "2024/5/20" << QStringList{"Record_msg04", "Record_msg07", "Record_msg09"};
        QTest::newRow("year after this year into a shorter month")
            << false << "2025/6/31" << 'y' << "En"
            << "2024/5/20" << QStringList{"Record_msg04", "Record_msg07", "Record_msg09"};
        QTest::newRow("month to a shorter month") << true << "2023/3/31" << 'm' << "En"
                                                  << "2023/3/31" << QStringList{};
        QTest::newRow("month edit re-checks the day") << true << "2023/6/31" << 'm' << "En"
                                                      << "2023/6/30" << QStringList{" This 6 Month have 30Day!"};
        QTest::newRow("day 0") << true << "2023/3/0" << 'd' << "En"
                               << "2023/3/1" << QStringList{"Record_msg08"};
        QTest::newRow("day 07") << true << "2023/3/07" << 'd' << "En"
                                << "2023/3/7" << QStringList{};
        QTest::newRow("start day after today") << true << "2024/5/25" << 'd' << "En"
                                               << "2024/5/20" << QStringList{"Record_msg09"};
        QTest::newRow("end day after today") << false << "2024/5/21" << 'd' << "En"
                                             << "2024/5/20" << QStringList{"Record_msg09"};
        QTest::newRow("day letters") << false << "2023/3/ab" << 'd' << "En"
                                     << "2023/3/1" << QStringList{"Record_msg02"};
    }
    void corrections() {
        QFETCH(bool, start);
        QFETCH(QString, before);
        QFETCH(char, edited);
        QFETCH(QString, lang);
        QFETCH(QString, after);
        QFETCH(QStringList, keys);
        RA11_Record* s = openScreen();
        QVERIFY(s);
        QVERIFY(closeDialogs());
        App_Info::Language_code = lang;
        const Fields f = endOf(s, start);
        const QStringList parts = before.split('/');
        f.y.setText(parts[0]);
        f.m.setText(parts[1]);
        f.d.setText(parts[2]);
        const UiElement field = edited == 'y' ? f.y : edited == 'm' ? f.m : f.d;
        static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
        if (digits.match(field.text()).hasMatch()) {
            // The user leaves the field with the Return key: its design runs the rule it names.
            QVERIFY(endEditing(field));
        } else {
            // Letters: the field's validator keeps them out of a user's reach and ends no editing
            // on them, so the rule is asked straight, as for a value restored from elsewhere.
            const QString name = field.name() == "Start_time_Year" ? QStringLiteral("Start_Year") : field.name();
            QVERIFY(QMetaObject::invokeMethod(s, qPrintable(name + "_InputField_end_edit")));
        }
        QCOMPARE(textsOf(f), after);
        QStringList expected;
        for (const QString& k : keys)
            expected << (k.startsWith("Record_") ? Language::text(k) : k);
        QCOMPARE(dialogTexts(*t), expected);
    }

    void endOfEditingCallsItsRule() {
        RA11_Record* s = openScreen();
        QVERIFY(s);
        QVERIFY(closeDialogs());
        // The field the user leaves runs the handler its design names.
        QVERIFY(t->typeInto(s->Start_time_Year, "2023"));
        QVERIFY(t->typeInto(s->Start_time_Month, "13"));
        QVERIFY(endEditing(s->Start_time_Month));
        QCOMPARE(s->Start_time_Month.text(), QStringLiteral("12"));
        QCOMPARE(dialogTexts(*t), QStringList{Language::text("Record_msg06")});
    }

    // Keys into a date field, then straight a tap on the search button: the field's rule runs
    // first, with its message, and the search sends the corrected date.
    void typedDateThenSearchIsCorrected_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << "Start_time_Month"
                                  << "13"
                                  << "2023-12-10 00:00:00" << Language::text("Record_msg06");
        QTest::newRow("31 April") << "Start_time_Day"
                                  << "31"
                                  << "2023-04-30 00:00:00"
                                  << " This 4 Month have 30Day!";
    }
    void typedDateThenSearchIsCorrected() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, start);
        QFETCH(QString, message);
        RA11_Record* s = openScreen();
        QVERIFY(s);
        QVERIFY(closeDialogs());
        s->Start_time_Year.setText("2023");
        s->Start_time_Month.setText("4");
        s->Start_time_Day.setText("10");
        env->server->answerPlain(kPerPage, page(records("r", 1), 1));
        QVERIFY(t->typeInto(t->find(field), typed));
        QVERIFY(t->tap(t->find("Search_btn")));
        QTRY_COMPARE(env->server->requests(kPerPage).size(), 2);
        QCOMPARE(env->server->requests(kPerPage).last().field("start_time"), start);
        QCOMPARE(dialogTexts(*t), QStringList{message});
    }

    void opensOnTheLastMonth_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("end of March in a leap year") << QDate(2024, 3, 31) << "2024/2/29 2024/3/31"
                                                     << "2024-02-29 00:00:00"
                                                     << "2024-03-31 24:00:00";
        QTest::newRow("early in the year") << QDate(2024, 1, 7) << "2023/12/7 2024/1/7"
                                           << "2023-12-07 00:00:00"
                                           << "2024-01-07 24:00:00";
    }
    void opensOnTheLastMonth() {
        QFETCH(QDate, today);
        QFETCH(QString, fields);
        QFETCH(QString, from);
        QFETCH(QString, to);
        RA11_Record::today = [today] { return today; };
        RA11_Record* s = openScreen();
        QVERIFY(s);
        QCOMPARE(textsOf(endOf(s, true)) + " " + textsOf(endOf(s, false)), fields);
        const RecordedRequest r = env->server->requests(kPerPage).first();
        QVERIFY(r.sealed);
        QCOMPARE(r.scheme, QStringLiteral("http"));
        QCOMPARE(r.field("start_time"), from);
        QCOMPARE(r.field("end_time"), to);
        QCOMPARE(r.field("page"), QStringLiteral("0"));
        QVERIFY(r.fields.value("page").isDouble()); // an integer field, not text
        // Text fields in the order given; the packing puts integer fields ahead of them.
        const QStringList order{"\"user_id\"", "\"school_id\"", "\"start_time\"", "\"end_time\""};
        for (int i = 1; i < order.size(); ++i)
            QVERIFY(r.json.indexOf(order[i - 1]) < r.json.indexOf(order[i]));
        QCOMPARE(r.fields.keys().size(), 5);
        QCOMPARE(r.field("user_id"), user_info::user_id);
        QCOMPARE(r.field("school_id"), user_info::school_id);
    }

    void searchChecksTheOrder_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("sent");
        QTest::newRow("start after end") << "2024/5/10 2024/5/9" << false;
        QTest::newRow("same day") << "2024/5/9 2024/5/9" << true;
        QTest::newRow("a year apart") << "2023/3/7 2024/3/7" << true;
        QTest::newRow("later month, earlier day") << "2024/4/30 2024/5/1" << true;
    }
    void searchChecksTheOrder() {
        QFETCH(QString, range);
        QFETCH(bool, sent);
        RA11_Record* s = openScreen();
        QVERIFY(s);
        env->server->answerPlain(kPerPage, page(records("r", 4), 1));
        QVERIFY(t->tap(t->find("Search_btn")));
        QVERIFY(pagesDone(*t, 1));
        QCOMPARE(boxCount(*t), 4);
        QVERIFY(closeDialogs());
        const QStringList ends = range.split(' ');
        for (int e = 0; e < 2; ++e) {
            const Fields f = endOf(s, e == 0);
            const QStringList p = ends[e].split('/');
            f.y.setText(p[0]);
            f.m.setText(p[1]);
            f.d.setText(p[2]);
        }
        QVERIFY(t->tap(t->find("Search_btn")));
        if (sent) {
            QVERIFY(env->server->waitForRequests(3));
            const RecordedRequest r = env->server->requests(kPerPage).last();
            const QStringList p = ends[0].split('/');
            QCOMPARE(r.field("start_time"), QStringLiteral("%1-%2-%3 00:00:00")
                                                .arg(p[0], p[1].rightJustified(2, '0'), p[2].rightJustified(2, '0')));
            QVERIFY(dialogTexts(*t).isEmpty());
            return;
        }
        QCOMPARE(dialogTexts(*t), QStringList{Language::text("Record_msg01")});
        QCOMPARE(boxCount(*t), 0);
        QCOMPARE(t->find("DateBox").isShown(), true);
        QCOMPARE(t->find("DateBox").text(), Language::text("msg04"));
        QTest::qWait(200);
        QCOMPARE(env->server->requests(kPerPage).size(), 2);
        s->windowingStep(); // nothing left for it to bind
    }
};

QTEST_MAIN(TestRecordDates)
#include "test_record_dates.moc"
