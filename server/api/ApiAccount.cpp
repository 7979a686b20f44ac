// Version, login and logout, the user's own gems and profile, password change, the school's gem kinds.
#include "api/Api.h"
#include "store/Db.h"
#include "http/Limits.h"
#include "store/Password.h"
#include "http/Sessions.h"
#include "store/Users.h"

Reply api::version(Ctx& c, const Fields&) { return ok(QJsonObject{{"version", c.appVersion}}); }

Reply api::login(Ctx& c, const Fields& f) {
    const QString name = f.text("user_name");
    const QString school = f.text("school_id");
    // One answer for an unknown account and a wrong password, so accounts cannot be probed.
    const Reply refused = fail(QStringLiteral("Incorrect account or password")).as(name);
    // No account has such a name: refused before anything about it is kept or derived.
    if (name.size() > limits::kMaxAccountNameChars) return fail(QStringLiteral("Incorrect account or password"));
    const QString key = school + QLatin1Char('\n') + name;
    if (c.throttle) {
        if (const qint64 wait = c.throttle->waitFor(key, c.clientAddress)) return fail(LoginThrottle::refusal(wait)).as(name);
    }
    const Row r = c.db.one("SELECT pw_hash FROM users WHERE school_id = ?1 AND user_name = ?2 AND disabled = 0", {school, name});
    // One key derivation either way: the time taken must not tell which accounts exist.
    const bool good = Password::verify(f.text("user_password"), r.isEmpty() ? Password::dummyHash() : r[0].toString());
    if (r.isEmpty() || !good) {
        if (c.throttle) c.throttle->failed(key, c.clientAddress);
        return refused;
    }
    const auto u = findUserByName(c.db, school, name);
    if (!u) return refused;
    if (c.throttle) c.throttle->succeeded(key);
    if (c.sessions) c.setCookie = Sessions::setCookie(c.sessions->open(*u));
    return ok(QJsonObject{{"identity", QString::number(u->identity)},
                          {"user_id", u->id},
                          {"school_id", u->school},
                          {"name", QJsonObject{{"en", u->nameEn}, {"tc", u->nameTc}}},
                          {"position_en", u->position},
                          {"class", u->className},
                          {"class_num", u->classNum},
                          {"gender", u->gender},
                          {"head_style_path", u->head},
                          {"face_style_path", u->face},
                          {"background_style_path", u->background}})
        .as(u->id);
}

// Ends the session the request came with, in the store, so its cookie opens nothing from now
// on. No cookie is set: the app's jar may hold the next user's session by the time this answers.
Reply api::logout(Ctx& c, const Fields&) {
    if (c.sessions && c.session) c.sessions->close(*c.session);
    return ok(QJsonObject{{"message", QStringLiteral("Logged out")}}).as(c.session ? c.session->userId : QString());
}

Reply api::userGems(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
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

Reply api::userProfile(Ctx& c, const Fields& f) {
    auto who = requireUserToRead(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    return ok(QJsonObject{{"name_en", u.nameEn}, {"name_tc", u.nameTc}, {"class", u.className}}).as(u.id);
}

Reply api::changePassword(Ctx& c, const Fields& f) {
    auto who = requireUser(c, f, "user_id", Role::Any);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const User& u = std::get<User>(who);
    const QString now = f.text("user_password");
    const QString next = f.text("new_user_password");
    // The current password is guessed here as at a login: the same brake, on the same keys.
    const QString key = u.school + QLatin1Char('\n') + u.userName;
    if (c.throttle) {
        if (const qint64 wait = c.throttle->waitFor(key, c.clientAddress)) return fail(LoginThrottle::refusal(wait)).as(u.id);
    }
    const Row r = c.db.one("SELECT pw_hash FROM users WHERE id = ?1", {u.id});
    if (r.isEmpty() || !Password::verify(now, r[0].toString())) {
        if (c.throttle) c.throttle->failed(key, c.clientAddress);
        return fail(QStringLiteral("The current password is incorrect")).as(u.id);
    }
    if (c.throttle) c.throttle->succeeded(key);
    if (next.isEmpty()) return fail(QStringLiteral("The new password cannot be empty")).as(u.id);
    if (next == now) return fail(QStringLiteral("The new password cannot be the same as the old password")).as(u.id);
    c.db.run("UPDATE users SET pw_hash = ?2 WHERE id = ?1", {u.id, Password::hash(next)});
    // Whoever held the old password is signed out everywhere, this device included.
    if (c.sessions) c.sessions->revokeUser(u.id);
    return ok(QJsonObject{{"message", QStringLiteral("Password changed")}}).as(u.id);
}

Reply api::schoolGems(Ctx& c, const Fields& f) {
    const QList<GemKind> kinds = gemKinds(c.db, f.text("school_id"));
    if (kinds.size() != 5) return fail(QStringLiteral("No Data Available"));
    QJsonArray a;
    for (const GemKind& k : kinds) a.append(QJsonObject{{"name_en", k.nameEn}, {"name_tc", k.nameTc}, {"info", k.info}});
    return ok(QJsonObject{{"gem_name", a}});
}
