#include "store/Schema.h"

#include "store/Db.h"

#include <QByteArray>
#include <QString>

#include <iterator>
#include <string>

namespace {
struct Migration {
    int version;
    const char* sql;
    const char* postgres = nullptr; // PostgreSQL's own text where the two stores' dialects part
};

// Each step is written once for both stores; ddl() turns it into PostgreSQL's types. A step
// never changes once released: a new table or column is a new step.
const Migration kMigrations[] = {
    // The tables as the first release made them (its files have no version table).
    {1, R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS schools (id TEXT PRIMARY KEY, name_en TEXT NOT NULL, name_tc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS gem_kinds (
  school_id TEXT NOT NULL REFERENCES schools(id), idx INTEGER NOT NULL,
  name_en TEXT NOT NULL, name_tc TEXT NOT NULL, info TEXT NOT NULL, PRIMARY KEY (school_id, idx));
CREATE TABLE IF NOT EXISTS grades (
  id TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id),
  name_en TEXT NOT NULL, name_tc TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS classes (
  code TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id),
  grade_id TEXT NOT NULL REFERENCES grades(id), name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), user_name TEXT NOT NULL,
  pw_hash TEXT NOT NULL, identity INTEGER NOT NULL, name_en TEXT NOT NULL, name_tc TEXT NOT NULL,
  position_en TEXT NOT NULL DEFAULT '', class_code TEXT, class_num TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '', head TEXT NOT NULL DEFAULT '', face TEXT NOT NULL DEFAULT '',
  background TEXT NOT NULL DEFAULT '',
  g0 INTEGER NOT NULL DEFAULT 0, g1 INTEGER NOT NULL DEFAULT 0, g2 INTEGER NOT NULL DEFAULT 0,
  g3 INTEGER NOT NULL DEFAULT 0, g4 INTEGER NOT NULL DEFAULT 0,
  UNIQUE (school_id, user_name));
CREATE TABLE IF NOT EXISTS tasks (
  id INTEGER PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), tag TEXT NOT NULL,
  name TEXT NOT NULL, info TEXT NOT NULL, open_time TEXT NOT NULL, close_time TEXT NOT NULL,
  repeat_note TEXT NOT NULL DEFAULT '', repeatable INTEGER NOT NULL,
  reward_min TEXT NOT NULL, reward_max TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS task_levels (
  task_id INTEGER NOT NULL REFERENCES tasks(id), idx INTEGER NOT NULL, title TEXT NOT NULL,
  reward TEXT NOT NULL, PRIMARY KEY (task_id, idx));
CREATE TABLE IF NOT EXISTS plans (
  id INTEGER PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id), plan_text TEXT NOT NULL,
  complete INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS product_types (
  id INTEGER PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), name TEXT NOT NULL,
  name_tc TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id),
  type_id INTEGER NOT NULL REFERENCES product_types(id), name TEXT NOT NULL, path TEXT NOT NULL,
  price INTEGER NOT NULL, stock INTEGER NOT NULL, once INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS purchases (
  id INTEGER PRIMARY KEY, product_id INTEGER NOT NULL REFERENCES products(id),
  user_id TEXT NOT NULL REFERENCES users(id), alloc TEXT NOT NULL, at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS purchase_keys (
  user_id TEXT NOT NULL REFERENCES users(id), key TEXT NOT NULL, request TEXT NOT NULL,
  answer TEXT NOT NULL, outcome TEXT NOT NULL, at TEXT NOT NULL, PRIMARY KEY (user_id, key));
CREATE TABLE IF NOT EXISTS records (
  id INTEGER PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id), title_en TEXT NOT NULL,
  at TEXT NOT NULL, g0 INTEGER NOT NULL, g1 INTEGER NOT NULL, g2 INTEGER NOT NULL,
  g3 INTEGER NOT NULL, g4 INTEGER NOT NULL, message TEXT NOT NULL DEFAULT '',
  task_id INTEGER, level INTEGER, awarded_by TEXT, source TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS records_user ON records(user_id, at);
CREATE TABLE IF NOT EXISTS kiosks (
  id INTEGER PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id),
  teacher_id TEXT NOT NULL REFERENCES users(id), info TEXT NOT NULL, minutes INTEGER NOT NULL,
  alloc TEXT NOT NULL, created_at INTEGER NOT NULL, remark TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS kiosk_scans (
  id INTEGER PRIMARY KEY, kiosk_id INTEGER NOT NULL REFERENCES kiosks(id),
  student_id TEXT NOT NULL REFERENCES users(id), at TEXT NOT NULL, record_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS school_plan (
  id INTEGER PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), date TEXT NOT NULL,
  title_en TEXT NOT NULL, title_tc TEXT NOT NULL, detail TEXT NOT NULL);
)sql"},
    // Sign-in sessions and failed logins, shared by every server process on the store. A session
    // is kept under the hash of its token, so the table cannot be replayed as cookies.
    {2, R"sql(
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, school_id TEXT NOT NULL,
  identity INTEGER NOT NULL, expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);
CREATE INDEX IF NOT EXISTS sessions_expires ON sessions(expires);
CREATE TABLE IF NOT EXISTS login_failures (id INTEGER PRIMARY KEY, key TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS login_failures_key ON login_failures(key, id);
CREATE INDEX IF NOT EXISTS login_failures_at ON login_failures(at);
CREATE INDEX IF NOT EXISTS purchases_buyer ON purchases(product_id, user_id);
)sql"},
    // Running a school: the administrator right, disabled accounts, the audit trail, what
    // happened to each order, reversed awards, card codes and the school's own settings. Every
    // new table but the settings only ever gains rows.
    {3, R"sql(
ALTER TABLE users ADD COLUMN is_admin INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS audit (
  id INTEGER PRIMARY KEY, at TEXT NOT NULL, actor TEXT NOT NULL, action TEXT NOT NULL, detail TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS order_events (
  id INTEGER PRIMARY KEY, purchase_id INTEGER NOT NULL UNIQUE REFERENCES purchases(id), state TEXT NOT NULL,
  at TEXT NOT NULL, by_user TEXT NOT NULL, refund_record INTEGER);
CREATE TABLE IF NOT EXISTS award_reversals (
  id INTEGER PRIMARY KEY, record_id INTEGER NOT NULL UNIQUE REFERENCES records(id),
  reversal_record INTEGER NOT NULL REFERENCES records(id), by_user TEXT NOT NULL, reason TEXT NOT NULL,
  at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS card_codes (
  id INTEGER PRIMARY KEY, code_hash TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL REFERENCES users(id),
  made_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS card_codes_user ON card_codes(user_id, id);
CREATE INDEX IF NOT EXISTS records_at ON records(at);
CREATE INDEX IF NOT EXISTS purchases_at ON purchases(at);
ALTER TABLE tasks ADD COLUMN retired INTEGER NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS task_grades (
  task_id INTEGER NOT NULL REFERENCES tasks(id), grade_id TEXT NOT NULL REFERENCES grades(id),
  PRIMARY KEY (task_id, grade_id));
CREATE TABLE IF NOT EXISTS product_pictures (path TEXT PRIMARY KEY, school_id TEXT NOT NULL, png_base64 TEXT NOT NULL);
)sql"},
    // What was given, bought, handed over, reversed or done is corrected by a new row, never by
    // changing an old one: the store itself refuses UPDATE and DELETE on those tables. The
    // idempotency keys (purchase_keys) expire by DELETE and the settings change, so they stay out.
    {4, R"sql(
CREATE TRIGGER IF NOT EXISTS audit_kept_update BEFORE UPDATE ON audit BEGIN SELECT RAISE(ABORT, 'audit rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS audit_kept_delete BEFORE DELETE ON audit BEGIN SELECT RAISE(ABORT, 'audit rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS records_kept_update BEFORE UPDATE ON records BEGIN SELECT RAISE(ABORT, 'records rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS records_kept_delete BEFORE DELETE ON records BEGIN SELECT RAISE(ABORT, 'records rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS purchases_kept_update BEFORE UPDATE ON purchases BEGIN SELECT RAISE(ABORT, 'purchases rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS purchases_kept_delete BEFORE DELETE ON purchases BEGIN SELECT RAISE(ABORT, 'purchases rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS order_events_kept_update BEFORE UPDATE ON order_events BEGIN SELECT RAISE(ABORT, 'order_events rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS order_events_kept_delete BEFORE DELETE ON order_events BEGIN SELECT RAISE(ABORT, 'order_events rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS award_reversals_kept_update BEFORE UPDATE ON award_reversals BEGIN SELECT RAISE(ABORT, 'award_reversals rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS award_reversals_kept_delete BEFORE DELETE ON award_reversals BEGIN SELECT RAISE(ABORT, 'award_reversals rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS kiosk_scans_kept_update BEFORE UPDATE ON kiosk_scans BEGIN SELECT RAISE(ABORT, 'kiosk_scans rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS kiosk_scans_kept_delete BEFORE DELETE ON kiosk_scans BEGIN SELECT RAISE(ABORT, 'kiosk_scans rows are kept as written'); END;
)sql",
     R"sql(
CREATE OR REPLACE FUNCTION sg_rows_kept() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '% rows are kept as written', TG_TABLE_NAME;
END $$;
CREATE OR REPLACE TRIGGER audit_kept BEFORE UPDATE OR DELETE ON audit FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER audit_kept_truncate BEFORE TRUNCATE ON audit FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER records_kept BEFORE UPDATE OR DELETE ON records FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER records_kept_truncate BEFORE TRUNCATE ON records FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER purchases_kept BEFORE UPDATE OR DELETE ON purchases FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER purchases_kept_truncate BEFORE TRUNCATE ON purchases FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER order_events_kept BEFORE UPDATE OR DELETE ON order_events FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER order_events_kept_truncate BEFORE TRUNCATE ON order_events FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER award_reversals_kept BEFORE UPDATE OR DELETE ON award_reversals FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER award_reversals_kept_truncate BEFORE TRUNCATE ON award_reversals FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER kiosk_scans_kept BEFORE UPDATE OR DELETE ON kiosk_scans FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER kiosk_scans_kept_truncate BEFORE TRUNCATE ON kiosk_scans FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
)sql"},
    // A shared store tells every server process listening of each change to what decides a
    // session and the account read with it (ReadMemo.h), whoever writes: another server, an
    // administration command, psql. The server's own transactions say schoolgems.quiet and tell
    // after their commit instead (DbPostgres.cpp). SQLite keeps no reads, so it has nothing to
    // do here. The step notifies as it commits, for processes already listening before the
    // triggers came.
    {5, "-- nothing for SQLite", R"sql(
CREATE OR REPLACE FUNCTION sg_store_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF COALESCE(current_setting('schoolgems.quiet', true), '') <> 'on' THEN
    PERFORM pg_notify('sg_store_changed', '');
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER sessions_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON sessions FOR EACH STATEMENT EXECUTE FUNCTION sg_store_changed();
CREATE OR REPLACE TRIGGER users_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON users FOR EACH STATEMENT EXECUTE FUNCTION sg_store_changed();
CREATE OR REPLACE TRIGGER classes_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON classes FOR EACH STATEMENT EXECUTE FUNCTION sg_store_changed();
SELECT pg_notify('sg_store_changed', '');
)sql"},
    // A student an administrator keeps off every ranking but their own; when a leaver left at a
    // year end, and when their name was forgotten.
    {6, R"sql(
ALTER TABLE users ADD COLUMN off_rankings INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN left_at TEXT;
ALTER TABLE users ADD COLUMN purged_at TEXT;
)sql"},
    // A year that files right and edits that keep: each award keeps the class its student was in
    // when it was given (rows from before are given the student's class as it is now, the best
    // the store knows), a product can be retired from the shop with its history kept, and a card's
    // live code is kept so its sheet shows the same card again.
    {7, R"sql(
ALTER TABLE records ADD COLUMN class_at_award TEXT;
DROP TRIGGER IF EXISTS records_kept_update;
UPDATE records SET class_at_award = (SELECT u.class_code FROM users u WHERE u.id = records.user_id);
CREATE TRIGGER IF NOT EXISTS records_kept_update BEFORE UPDATE ON records BEGIN SELECT RAISE(ABORT, 'records rows are kept as written'); END;
ALTER TABLE products ADD COLUMN retired INTEGER NOT NULL DEFAULT 0;
ALTER TABLE card_codes ADD COLUMN code TEXT;
)sql",
     R"sql(
ALTER TABLE records ADD COLUMN class_at_award TEXT;
ALTER TABLE records DISABLE TRIGGER records_kept;
UPDATE records SET class_at_award = (SELECT u.class_code FROM users u WHERE u.id = records.user_id);
ALTER TABLE records ENABLE TRIGGER records_kept;
ALTER TABLE products ADD COLUMN retired BIGINT NOT NULL DEFAULT 0;
ALTER TABLE card_codes ADD COLUMN code TEXT;
)sql"},
    // The console pages awards and the audit trail newest first, a page at a time from the last
    // id shown, for one staff member or one student as quickly as for the school.
    {8, R"sql(
CREATE INDEX IF NOT EXISTS records_giver ON records(awarded_by, id);
CREATE INDEX IF NOT EXISTS records_user_id ON records(user_id, id);
CREATE INDEX IF NOT EXISTS audit_actor ON audit(actor, id);
)sql"},
    // Families: guardians (not users of the app) with their own sign-in, linked to a student by
    // a printed one-time code kept only as its hash; their own sessions, kept by token hash; the
    // weeks whose recap each has been sent.
    {9, R"sql(
CREATE TABLE IF NOT EXISTS guardians (
  id INTEGER PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), email TEXT NOT NULL,
  pw_hash TEXT NOT NULL, made_at TEXT NOT NULL, recap INTEGER NOT NULL DEFAULT 0,
  language TEXT NOT NULL DEFAULT 'En', UNIQUE (school_id, email));
CREATE TABLE IF NOT EXISTS guardian_codes (
  id INTEGER PRIMARY KEY, code_hash TEXT NOT NULL UNIQUE, student_id TEXT NOT NULL REFERENCES users(id),
  made_at INTEGER NOT NULL, expires INTEGER NOT NULL, voided INTEGER NOT NULL DEFAULT 0,
  used_at INTEGER, used_by INTEGER REFERENCES guardians(id));
CREATE INDEX IF NOT EXISTS guardian_codes_student ON guardian_codes(student_id);
CREATE TABLE IF NOT EXISTS guardian_links (
  id INTEGER PRIMARY KEY, guardian_id INTEGER NOT NULL REFERENCES guardians(id),
  student_id TEXT NOT NULL REFERENCES users(id), since TEXT NOT NULL, UNIQUE (guardian_id, student_id));
CREATE INDEX IF NOT EXISTS guardian_links_student ON guardian_links(student_id);
CREATE TABLE IF NOT EXISTS guardian_sessions (
  token_hash TEXT PRIMARY KEY, guardian_id INTEGER NOT NULL REFERENCES guardians(id), expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS guardian_sessions_guardian ON guardian_sessions(guardian_id);
CREATE TABLE IF NOT EXISTS guardian_recaps (
  guardian_id INTEGER NOT NULL REFERENCES guardians(id), week TEXT NOT NULL, sent_at TEXT NOT NULL,
  PRIMARY KEY (guardian_id, week));
)sql"},
    // The id the school's information system knows an account by, which a roster from it matches
    // on, and the e-mail address; each unique in the school where set.
    {10, R"sql(
ALTER TABLE users ADD COLUMN external_id TEXT;
ALTER TABLE users ADD COLUMN email TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS users_external_id ON users (school_id, external_id);
CREATE UNIQUE INDEX IF NOT EXISTS users_email ON users (school_id, email);
)sql"},
    // A kiosk that keeps scans while its network is down sends each with a key of its own: the
    // first answer to a key is kept, as long as the scans are, and given again to every repeat.
    // An award keeps its record (the student's name is read from there, so a purge reaches it);
    // a refusal keeps its message, which names nobody.
    {11, R"sql(
CREATE TABLE IF NOT EXISTS kiosk_scan_keys (
  scan_key TEXT PRIMARY KEY, kiosk_id INTEGER NOT NULL REFERENCES kiosks(id), record_id INTEGER,
  msg TEXT NOT NULL, at TEXT NOT NULL);
CREATE TRIGGER IF NOT EXISTS kiosk_scan_keys_kept_update BEFORE UPDATE ON kiosk_scan_keys BEGIN SELECT RAISE(ABORT, 'kiosk_scan_keys rows are kept as written'); END;
CREATE TRIGGER IF NOT EXISTS kiosk_scan_keys_kept_delete BEFORE DELETE ON kiosk_scan_keys BEGIN SELECT RAISE(ABORT, 'kiosk_scan_keys rows are kept as written'); END;
)sql",
     R"sql(
CREATE TABLE IF NOT EXISTS kiosk_scan_keys (
  scan_key TEXT PRIMARY KEY, kiosk_id BIGINT NOT NULL REFERENCES kiosks(id), record_id BIGINT,
  msg TEXT NOT NULL, at TEXT NOT NULL);
CREATE OR REPLACE TRIGGER kiosk_scan_keys_kept BEFORE UPDATE OR DELETE ON kiosk_scan_keys FOR EACH ROW EXECUTE FUNCTION sg_rows_kept();
CREATE OR REPLACE TRIGGER kiosk_scan_keys_kept_truncate BEFORE TRUNCATE ON kiosk_scan_keys FOR EACH STATEMENT EXECUTE FUNCTION sg_rows_kept();
)sql"},
    // The awards report from totals per day, kept by the store itself as each award or reversal
    // is written, in its own transaction: per school, day, class at the award and giver, the gems
    // and the rows counted (a group with no rows is no group, even when its gems sum to nought).
    // A reversal counts against the award it reverses: its row is first counted as its own, and
    // moved to the award's class and giver once it is linked to it. Filled from the records
    // already kept, by the report's own rule. Kept in key order per class and giver, so a report
    // sums each group's days as it reads them.
    {12, R"sql(
CREATE TABLE IF NOT EXISTS award_days (
  school_id TEXT NOT NULL, day TEXT NOT NULL, class_code TEXT NOT NULL, awarded_by TEXT NOT NULL,
  g0 INTEGER NOT NULL, g1 INTEGER NOT NULL, g2 INTEGER NOT NULL, g3 INTEGER NOT NULL, g4 INTEGER NOT NULL,
  n INTEGER NOT NULL, PRIMARY KEY (school_id, class_code, awarded_by, day)) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS award_days_record AFTER INSERT ON records
WHEN NEW.source NOT IN ('shop', 'refund', 'yearend') BEGIN
  INSERT INTO award_days (school_id, day, class_code, awarded_by, g0, g1, g2, g3, g4, n)
  SELECT u.school_id, SUBSTR(NEW.at, 1, 10), COALESCE(NEW.class_at_award, ''), COALESCE(NEW.awarded_by, ''),
         NEW.g0, NEW.g1, NEW.g2, NEW.g3, NEW.g4, 1 FROM users u WHERE u.id = NEW.user_id
  ON CONFLICT (school_id, class_code, awarded_by, day) DO UPDATE SET g0 = g0 + excluded.g0, g1 = g1 + excluded.g1,
    g2 = g2 + excluded.g2, g3 = g3 + excluded.g3, g4 = g4 + excluded.g4, n = n + excluded.n;
END;
CREATE TRIGGER IF NOT EXISTS award_days_reversal AFTER INSERT ON award_reversals BEGIN
  INSERT INTO award_days (school_id, day, class_code, awarded_by, g0, g1, g2, g3, g4, n)
  SELECT u.school_id, SUBSTR(r.at, 1, 10), COALESCE(r.class_at_award, ''), COALESCE(r.awarded_by, ''),
         -r.g0, -r.g1, -r.g2, -r.g3, -r.g4, -1 FROM records r JOIN users u ON u.id = r.user_id
  WHERE r.id = NEW.reversal_record AND r.source = 'reversal'
  UNION ALL
  SELECT u.school_id, SUBSTR(r.at, 1, 10), COALESCE(a.class_at_award, ''), COALESCE(a.awarded_by, ''),
         r.g0, r.g1, r.g2, r.g3, r.g4, 1 FROM records r JOIN records a ON a.id = NEW.record_id
  JOIN users u ON u.id = a.user_id WHERE r.id = NEW.reversal_record AND r.source = 'reversal'
  ON CONFLICT (school_id, class_code, awarded_by, day) DO UPDATE SET g0 = g0 + excluded.g0, g1 = g1 + excluded.g1,
    g2 = g2 + excluded.g2, g3 = g3 + excluded.g3, g4 = g4 + excluded.g4, n = n + excluded.n;
END;
INSERT INTO award_days (school_id, day, class_code, awarded_by, g0, g1, g2, g3, g4, n)
SELECT u.school_id, SUBSTR(r.at, 1, 10), COALESCE(a.class_at_award, ''), COALESCE(a.awarded_by, ''),
       SUM(r.g0), SUM(r.g1), SUM(r.g2), SUM(r.g3), SUM(r.g4), COUNT(*) FROM records r
LEFT JOIN award_reversals v ON r.source = 'reversal' AND v.reversal_record = r.id
JOIN records a ON a.id = COALESCE(v.record_id, r.id) JOIN users u ON u.id = a.user_id
WHERE r.source NOT IN ('shop', 'refund', 'yearend') GROUP BY 1, 2, 3, 4;
)sql",
     R"sql(
CREATE TABLE IF NOT EXISTS award_days (
  school_id TEXT NOT NULL, day TEXT NOT NULL, class_code TEXT NOT NULL, awarded_by TEXT NOT NULL,
  g0 BIGINT NOT NULL, g1 BIGINT NOT NULL, g2 BIGINT NOT NULL, g3 BIGINT NOT NULL, g4 BIGINT NOT NULL,
  n BIGINT NOT NULL, PRIMARY KEY (school_id, class_code, awarded_by, day));
CREATE OR REPLACE FUNCTION sg_award_days_add(s TEXT, d TEXT, c TEXT, b TEXT, a0 BIGINT, a1 BIGINT, a2 BIGINT,
                                             a3 BIGINT, a4 BIGINT, k BIGINT) RETURNS void LANGUAGE sql AS $$
  INSERT INTO award_days AS t (school_id, day, class_code, awarded_by, g0, g1, g2, g3, g4, n)
  VALUES (s, d, c, b, a0, a1, a2, a3, a4, k)
  ON CONFLICT (school_id, class_code, awarded_by, day) DO UPDATE SET g0 = t.g0 + EXCLUDED.g0,
    g1 = t.g1 + EXCLUDED.g1, g2 = t.g2 + EXCLUDED.g2, g3 = t.g3 + EXCLUDED.g3, g4 = t.g4 + EXCLUDED.g4,
    n = t.n + EXCLUDED.n;
$$;
CREATE OR REPLACE FUNCTION sg_award_days_record() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.source NOT IN ('shop', 'refund', 'yearend') THEN
    PERFORM sg_award_days_add(u.school_id, SUBSTR(NEW.at, 1, 10), COALESCE(NEW.class_at_award, ''),
                              COALESCE(NEW.awarded_by, ''), NEW.g0, NEW.g1, NEW.g2, NEW.g3, NEW.g4, 1)
    FROM users u WHERE u.id = NEW.user_id;
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION sg_award_days_reversal() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM sg_award_days_add(u.school_id, SUBSTR(r.at, 1, 10), COALESCE(r.class_at_award, ''),
                            COALESCE(r.awarded_by, ''), -r.g0, -r.g1, -r.g2, -r.g3, -r.g4, -1)
  FROM records r JOIN users u ON u.id = r.user_id WHERE r.id = NEW.reversal_record AND r.source = 'reversal';
  PERFORM sg_award_days_add(u.school_id, SUBSTR(r.at, 1, 10), COALESCE(a.class_at_award, ''),
                            COALESCE(a.awarded_by, ''), r.g0, r.g1, r.g2, r.g3, r.g4, 1)
  FROM records r JOIN records a ON a.id = NEW.record_id JOIN users u ON u.id = a.user_id
  WHERE r.id = NEW.reversal_record AND r.source = 'reversal';
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER award_days_record AFTER INSERT ON records FOR EACH ROW EXECUTE FUNCTION sg_award_days_record();
CREATE OR REPLACE TRIGGER award_days_reversal AFTER INSERT ON award_reversals FOR EACH ROW EXECUTE FUNCTION sg_award_days_reversal();
INSERT INTO award_days (school_id, day, class_code, awarded_by, g0, g1, g2, g3, g4, n)
SELECT u.school_id, SUBSTR(r.at, 1, 10), COALESCE(a.class_at_award, ''), COALESCE(a.awarded_by, ''),
       SUM(r.g0), SUM(r.g1), SUM(r.g2), SUM(r.g3), SUM(r.g4), COUNT(*) FROM records r
LEFT JOIN award_reversals v ON r.source = 'reversal' AND v.reversal_record = r.id
JOIN records a ON a.id = COALESCE(v.record_id, r.id) JOIN users u ON u.id = a.user_id
WHERE r.source NOT IN ('shop', 'refund', 'yearend') GROUP BY 1, 2, 3, 4;
)sql"},
};

// SQLite's rowid key becomes an identity column, and every integer 64 bits as in SQLite.
QByteArray ddl(const Db& db, const char* sql) {
    QByteArray s(sql);
    if (db.kind() != Db::Kind::Postgres) return s;
    s.replace("INTEGER PRIMARY KEY", "@KEY@");
    s.replace("INTEGER", "BIGINT");
    s.replace("@KEY@", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    return s;
}

int versionIn(Db& db) {
    return int(db.one("SELECT COALESCE(MAX(version), 0) FROM schema_version").value(0).toLongLong());
}
} // namespace

int latestSchemaVersion() {
    return kMigrations[std::size(kMigrations) - 1].version;
}

int schemaVersion(Db& db) {
    Db::Transaction tx(db);
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int v = versionIn(db);
    tx.commit();
    return v;
}

void migrateSchema(Db& db, int upTo) {
    Db::Transaction tx(db);
    db.lockStore(); // a second process starting at the same time waits here, then finds it done
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int have = versionIn(db);
    if (have > latestSchemaVersion())
        throw DbError("the store's schema version " + std::to_string(have) + " is newer than this server's " +
                      std::to_string(latestSchemaVersion()));
    for (const Migration& m : kMigrations) {
        if (m.version <= have || m.version > upTo) continue;
        db.exec(m.postgres && db.kind() == Db::Kind::Postgres ? m.postgres : ddl(db, m.sql).constData());
        db.run("INSERT INTO schema_version (version) VALUES (?1)", {m.version});
    }
    tx.commit();
}

void createSchema(Db& db) {
    migrateSchema(db, latestSchemaVersion());
}
