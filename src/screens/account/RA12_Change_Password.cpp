#include "RA12_Change_Password.h"

#include "JsonNode.h"
#include "Language.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"

#include "AppLog.h"

#include <QDebug>
#include <QTimer>

double RA12_Change_Password::logoutDelay = 5.0;

void RA12_Change_Password::opening() {
    if (!ScreenOpening::requireSignedIn()) return;
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    Now_Password = find(QStringLiteral("Now_Password"));
    New_Password = find(QStringLiteral("New_Password"));
    Check_New_Password = find(QStringLiteral("Check_New_Password"));
}

void RA12_Change_Password::GoToChange_Password_btn() {
    const QString now = Now_Password.text();
    const QString fresh = New_Password.text();
    const QString again = Check_New_Password.text();
    // Exact texts: letter case and spaces count.
    if (now.isEmpty() || fresh.isEmpty() || again.isEmpty()) {
        MessageBox::open_Message(Language::text(QStringLiteral("pw_msg09")));
        return;
    }
    if (fresh != again) {
        MessageBox::open_Message(Language::text(QStringLiteral("pw_msg08")));
        return;
    }
    if (fresh == now) {
        MessageBox::open_Message(Language::text(QStringLiteral("pw_msg07")));
        return;
    }
    GetchangeUserPassword(user_info::school_id, user_info::user_id, now, fresh);
}

void RA12_Change_Password::GetchangeUserPassword(const QString& school_id, const QString& user_id,
                                                 const QString& user_password, const QString& new_user_password) {
    RoutineSpec req = makeRequest(Endpoint::ChangePassword, {{"school_id", school_id},
                                                             {"user_id", user_id},
                                                             {"user_password", user_password},
                                                             {"new_user_password", new_user_password}});
    req.style = FailureStyle::Silent;
    req.overlay = true;
    req.onAnswer = [this](const JsonNode& envelope, const QString& text) {
        date = text;
        qCDebug(lcScreens).noquote() << "password change answer:" << envelope.toJson();
    };
    // A refusal shows its reason read as text, unless it is empty or the server's word false. A
    // success without its result shows its reason as it is, even when there is none.
    req.expect = Expect{.refused = {.reasons = {{"false", ""}}, .field = "reason"}};
    req.onRefused = [](const JsonNode& envelope, const AnswerCheck& check) {
        if (check.verdict == Verdict::Empty) MessageBox::open_Message(envelope["reason"].asText());
    };
    req.onGood = [this](const JsonNode& envelope) { onChanged(envelope); };
    runRoutine(this, std::move(req));
}

void RA12_Change_Password::onChanged(const JsonNode& envelope) {
    MessageBox::open_Message(envelope["result"]["message"].asText() + QStringLiteral("\r\n") +
                             Language::text(QStringLiteral("pw_msg06")));
    // The countdown dialog stays until the logout takes the screen away.
    MessageBox::messagebox.find(QStringLiteral("close_btn")).setVisible(false);
    QTimer::singleShot(qRound(logoutDelay * 1000), this, &RA12_Change_Password::logout_Fun);
}

void RA12_Change_Password::logout_Fun() {
    ScreenOpening::logout();
}

void RA12_Change_Password::Back_btn() {
    Navigator::open(QStringLiteral("RA10_Info"));
}
void RA12_Change_Password::Home_btn() {
    ScreenOpening::openHome();
}
