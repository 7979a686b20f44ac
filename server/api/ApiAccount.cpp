// Version, login and logout, the user's own gems and profile, password change, the school's gem kinds.
#include "api/Api.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreLogin.h"

Reply api::version(Ctx& c, const Fields&) {
    return ok(QJsonObject{{"version", c.appVersion}});
}

Reply api::login(Ctx& c, const Fields& f) {
    const QString name = f.text("user_name");
    const QString school = f.text("school_id");
    // One answer for an unknown account and a wrong password, so accounts cannot be probed.
    const Reply refused = fail(QStringLiteral("Incorrect account or password")).as(name);
    using Outcome = store::PasswordCheck::Outcome;
    const store::PasswordCheck check =
        store::signIn(c.db, c.throttle, school, name, f.text("user_password"), c.clientAddress);
    // No account has such a name: refused before anything about it is kept or derived.
    if (check.outcome == Outcome::Overlong) return fail(QStringLiteral("Incorrect account or password"));
    if (check.outcome == Outcome::Braked) return fail(LoginThrottle::refusal(check.wait)).as(name);
    if (check.outcome != Outcome::Good) return refused;
    const User& u = *check.user;
    if (c.sessions) c.setCookie = Sessions::setCookie(c.sessions->open(u));
    return ok(QJsonObject{{"identity", QString::number(u.identity)},
                          {"user_id", u.id},
                          {"school_id", u.school},
                          {"name", QJsonObject{{"en", u.nameEn}, {"tc", u.nameTc}}},
                          {"position_en", u.position},
                          {"class", u.className},
                          {"class_num", u.classNum},
                          {"gender", u.gender},
                          {"head_style_path", u.head},
                          {"face_style_path", u.face},
                          {"background_style_path", u.background}})
        .as(u.id);
}

// Ends the session the request came with, in the store, so its cookie opens nothing from now
// on. No cookie is set: the app's jar may hold the next user's session by the time this answers.
Reply api::logout(Ctx& c, const Fields&) {
    if (c.sessions && c.session) c.sessions->close(*c.session);
    return ok(QJsonObject{{"message", QStringLiteral("Logged out")}}).as(c.session ? c.session->userId : QString());
}

Reply api::userGems(Ctx& c, const Fields&, const User& u) {
    const QList<GemKind> kinds = gemKinds(c.db, u.school);
    if (kinds.size() != 5) return fail(QStringLiteral("No Data Available")).as(u.id);
    QJsonArray a;
    for (int i = 0; i < 5; ++i)
        a.append(QJsonObject{{"name_en", kinds[i].nameEn},
                             {"name_tc", kinds[i].nameTc},
                             {"num", double(u.gems[std::size_t(i)])},
                             {"info", kinds[i].info}});
    return ok(QJsonObject{{"gem_name", a}}).as(u.id);
}

Reply api::userProfile(Ctx&, const Fields&, const User& u) {
    return ok(QJsonObject{{"name_en", u.nameEn}, {"name_tc", u.nameTc}, {"class", u.className}}).as(u.id);
}

Reply api::changePassword(Ctx& c, const Fields& f, const User& u) {
    const QString now = f.text("user_password");
    const QString next = f.text("new_user_password");
    // The current password is guessed here as at a login: the same brake, on the same keys.
    using Outcome = store::PasswordCheck::Outcome;
    const store::PasswordCheck check = store::currentPassword(c.db, c.throttle, u, now, c.clientAddress);
    if (check.outcome == Outcome::Braked) return fail(LoginThrottle::refusal(check.wait)).as(u.id);
    if (check.outcome != Outcome::Good) return fail(QStringLiteral("The current password is incorrect")).as(u.id);
    if (next.isEmpty()) return fail(QStringLiteral("The new password cannot be empty")).as(u.id);
    if (next == now) return fail(QStringLiteral("The new password cannot be the same as the old password")).as(u.id);
    // Hashed before the transaction (it takes a while); whoever held the old password is signed out
    // everywhere, this device included, in the same transaction, so the answer never says
    // "failed" of a password that was changed.
    if (auto why = Password::refusal(next, u.isStudent())) return fail(*why).as(u.id);
    const QString hash = Password::hash(next);
    Db::Transaction tx(c.db);
    store::setPasswordHash(c.db, u, hash);
    if (c.sessions) c.sessions->revokeUser(u.id);
    tx.commit();
    return ok(QJsonObject{{"message", QStringLiteral("Password changed")}}).as(u.id);
}

Reply api::schoolGems(Ctx& c, const Fields& f) {
    const QList<GemKind> kinds = gemKinds(c.db, f.text("school_id"));
    if (kinds.size() != 5) return fail(QStringLiteral("No Data Available"));
    QJsonArray a;
    for (const GemKind& k : kinds)
        a.append(QJsonObject{{"name_en", k.nameEn}, {"name_tc", k.nameTc}, {"info", k.info}});
    return ok(QJsonObject{{"gem_name", a}});
}
