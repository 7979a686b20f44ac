// The shared store: a PostgreSQL database through libpq. Each process keeps a pool of
// connections (PgPool); a statement outside a transaction borrows one for itself, a transaction
// keeps one for its thread until it ends. Statements are prepared once per connection, and each
// value is sent as text in the type the server inferred for its placeholder. What the process
// keeps of its session lookups (ReadMemo) is forgotten after every statement that is not a
// SELECT and every commit, before the caller goes on, and at each notification of another's
// change (PgWatch).
#include "store/Db.h"
#include "store/PgPool.h"
#include "store/PgWatch.h"
#include "store/ReadMemo.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// The key of the advisory lock that migrations and seeding take.
constexpr qint64 kStoreLockKey = 0x5363686f6f6c47; // "SchoolG"

// Type oids of the built-in types the statements use.
enum : Oid { kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700 };

// "?3" becomes "$3" and a bare "?" the next number, outside quoted text: the one place where the
// statements' placeholders meet PostgreSQL's.
QByteArray dollarPlaceholders(const char* sql) {
    QByteArray out;
    int next = 1;
    char quote = 0;
    for (const char* p = sql; *p; ++p) {
        const char ch = *p;
        if (quote) {
            if (ch == quote) quote = 0;
            out += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '?') {
            out += '$';
            if (p[1] >= '0' && p[1] <= '9') {
                while (p[1] >= '0' && p[1] <= '9')
                    out += *++p;
            } else {
                out += QByteArray::number(next++);
            }
        } else {
            out += ch;
        }
    }
    return out;
}

struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* res) : r(res) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
};

DbError::Kind kindOf(PGconn* pg, const PGresult* r) {
    return DbError::Kind(pgErrorKind(pg, r));
}

[[noreturn]] void fail(const char* what, PGconn* pg, const PGresult* r = nullptr) {
    const char* msg = r ? PQresultErrorMessage(r) : PQerrorMessage(pg);
    QByteArray text = QByteArray(what) + ": " + QByteArray(msg ? msg : "unknown error").trimmed();
    throw DbError(text.toStdString(), kindOf(pg, r));
}

void check(PGconn* pg, const Result& res, const char* what) {
    const ExecStatusType st = PQresultStatus(res.r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(what, pg, res.r);
}

// The value as PostgreSQL reads the placeholder's type; nullopt sends NULL. Text that is no
// number matches no number, as an SQLite comparison of such text with a number would.
std::optional<QByteArray> valueFor(const QVariant& v, Oid type) {
    if (v.isNull()) return std::nullopt;
    const int id = v.typeId();
    const bool numeric = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                         id == QMetaType::ULongLong || id == QMetaType::Bool;
    if (type == kInt8 || type == kInt4 || type == kInt2 || type == kBool) {
        qint64 n = 0;
        if (numeric) {
            n = v.toLongLong();
        } else if (id == QMetaType::Double) {
            const double d = v.toDouble();
            if (d != double(qint64(d))) return std::nullopt;
            n = qint64(d);
        } else {
            bool ok = false;
            n = v.toString().toLongLong(&ok);
            if (!ok) return std::nullopt;
        }
        if (type == kBool) return QByteArray(n ? "t" : "f");
        if (type == kInt4 && (n < INT32_MIN || n > INT32_MAX)) return std::nullopt;
        if (type == kInt2 && (n < INT16_MIN || n > INT16_MAX)) return std::nullopt;
        return QByteArray::number(n);
    }
    if (id == QMetaType::Double) return QByteArray::number(v.toDouble(), 'g', 17);
    if (numeric) return QByteArray::number(v.toLongLong());
    return v.toString().toUtf8();
}

QVariant columnValue(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return QVariant();
    const char* text = PQgetvalue(r, row, col);
    switch (PQftype(r, col)) {
    case kInt8:
    case kInt4:
    case kInt2:
    case kOid:
        return QVariant(QByteArray(text).toLongLong());
    case kBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case kFloat4:
    case kFloat8:
        return QVariant(QByteArray(text).toDouble());
    case kNumeric: {
        const QByteArray t(text);
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(t.toDouble());
    }
    default:
        return QVariant(QString::fromUtf8(text));
    }
}

// The result of the first statement of several sent as one; the others' are read and dropped
// (a failed one leaves the connection in a transaction, and the pool then closes it).
PGresult* firstOf(PGconn* pg, const char* sql) {
    if (!PQsendQuery(pg, sql)) return nullptr;
    PGresult* first = nullptr;
    while (PGresult* r = PQgetResult(pg)) {
        if (!first)
            first = r;
        else
            PQclear(r);
    }
    return first;
}

// Forgets the kept reads as the statement ends, however it ends, unless it only read.
struct Forget {
    ReadMemo& memo;
    bool changes = true;
    ~Forget() {
        if (changes) memo.forget();
    }
};

bool isSelect(const char* sql) {
    while (std::isspace(static_cast<unsigned char>(*sql)))
        ++sql;
    return qstrnicmp(sql, "SELECT", 6) == 0 && !std::isalnum(static_cast<unsigned char>(sql[6])) && sql[6] != '_';
}

class PgBackend final : public DbBackend {
  public:
    explicit PgBackend(const QString& address) : address_(address.toUtf8()), pool_(address_, PgPool::defaultCap()) {}

    void exec(const char* sql) override {
        Forget f{memo_};
        Lease l(*this);
        Result res(PQexec(l.c->pg, sql));
        check(l.c->pg, res, "statement failed");
    }

    QList<Row> select(const char* sql, const QVariantList& args, int* changed) override {
        Forget f{memo_};
        Lease l(*this);
        const PgPrepared& p = prepare(*l.c, sql);
        f.changes = !p.reads;
        if (p.types.size() != std::size_t(args.size()))
            throw DbError("the statement takes " + std::to_string(p.types.size()) + " values, not " +
                          std::to_string(args.size()));
        std::vector<std::optional<QByteArray>> values;
        values.reserve(p.types.size());
        std::vector<const char*> ptrs;
        for (int i = 0; i < args.size(); ++i)
            values.push_back(valueFor(args[i], p.types[std::size_t(i)]));
        for (const auto& v : values)
            ptrs.push_back(v ? v->constData() : nullptr);
        Result res(PQexecPrepared(l.c->pg, p.name.constData(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0));
        check(l.c->pg, res, "statement failed");
        QList<Row> rows;
        const int n = PQntuples(res.r), cols = PQnfields(res.r);
        rows.reserve(n);
        for (int i = 0; i < n; ++i) {
            Row row;
            row.reserve(cols);
            for (int j = 0; j < cols; ++j)
                row.append(columnValue(res.r, i, j));
            rows.append(std::move(row));
        }
        if (changed) *changed = QByteArray(PQcmdTuples(res.r)).toInt();
        return rows;
    }

    qint64 insert(const char* sql, const QVariantList& args) override {
        const QByteArray returning = QByteArray(sql) + " RETURNING id";
        const QList<Row> rows = select(returning.constData(), args, nullptr);
        if (rows.isEmpty()) throw DbError("the insert returned no id");
        return rows.first().value(0).toLongLong();
    }

    // Inside our own transactions the triggers keep quiet, and the commit tells the other
    // processes itself, in a transaction of its own sent with the COMMIT: a NOTIFY holds a lock
    // that every notifying commit in the cluster waits for, through its flush to disk, so a
    // notifying purchase would wait for every other one. The notice commits without waiting
    // for the disk (it keeps nothing) right after the COMMIT, in the same message, so a process
    // that ends after sending it does not lose it.
    void begin() override {
        PgConn* c = pool_.acquire();
        Result res(PQexec(c->pg, "BEGIN; SET LOCAL schoolgems.quiet = on"));
        if (PQresultStatus(res.r) != PGRES_COMMAND_OK) {
            const std::string err = PQresultErrorMessage(res.r);
            const DbError::Kind kind = kindOf(c->pg, res.r);
            pool_.release(c);
            throw DbError("cannot begin a transaction: " + err, kind);
        }
        bound().push_back({this, c});
    }

    void commit() override {
        Forget f{memo_};
        finish("COMMIT; BEGIN; SET LOCAL synchronous_commit = off; SELECT pg_notify('sg_store_changed', ''); COMMIT");
    }
    void rollback() override { finish("ROLLBACK"); }

    void lockStore() override {
        const QByteArray sql = "SELECT pg_advisory_xact_lock(" + QByteArray::number(kStoreLockKey) + ")";
        exec(sql.constData());
    }

    // The listening starts with the first lookup that could be kept: a store opened for
    // administration or a migration never listens.
    ReadMemo* memo() override {
        if (boundConn()) return nullptr;
        std::call_once(watchStarted_, [this] { watch_ = std::make_unique<PgWatch>(address_, memo_); });
        return &memo_;
    }

  private:
    // The connection a transaction holds, per thread and store.
    struct Binding {
        const PgBackend* owner;
        PgConn* c;
    };
    static std::vector<Binding>& bound() {
        thread_local std::vector<Binding> b;
        return b;
    }
    PgConn* boundConn() const {
        for (const Binding& b : bound())
            if (b.owner == this) return b.c;
        return nullptr;
    }

    // The transaction's connection, or one borrowed from the pool for one statement.
    struct Lease {
        PgBackend& db;
        PgConn* c;
        bool own;
        explicit Lease(PgBackend& d) : db(d), c(d.boundConn()), own(!c) {
            if (own) c = db.pool_.acquire();
        }
        ~Lease() {
            if (own) db.pool_.release(c);
        }
    };

    void finish(const char* sql) {
        auto& b = bound();
        PgConn* c = nullptr;
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it->owner == this) {
                c = it->c;
                b.erase(it);
                break;
            }
        if (!c) throw DbError("no transaction is open");
        Result res(firstOf(c->pg, sql));
        const bool ok = PQresultStatus(res.r) == PGRES_COMMAND_OK;
        // A COMMIT of a failed transaction answers ROLLBACK: nothing was kept.
        const bool rolledBack = ok && qstrcmp(PQcmdStatus(res.r), "ROLLBACK") == 0 && qstrncmp(sql, "COMMIT", 6) == 0;
        std::string err = ok      ? std::string()
                          : res.r ? std::string(PQresultErrorMessage(res.r))
                                  : std::string(PQerrorMessage(c->pg));
        const DbError::Kind kind = ok ? DbError::Kind::Other : kindOf(c->pg, res.r);
        pool_.release(c);
        if (!ok) throw DbError("transaction end failed: " + err, kind);
        if (rolledBack) throw DbError("the transaction was rolled back");
    }

    static const PgPrepared& prepare(PgConn& c, const char* sql) {
        // Looked up without a copy of the text; only a new statement's text is kept.
        auto it = c.statements.constFind(QByteArray::fromRawData(sql, qsizetype(std::strlen(sql))));
        if (it != c.statements.constEnd()) return *it;
        PgPrepared p;
        p.name = "s" + QByteArray::number(c.statements.size() + 1);
        p.reads = isSelect(sql);
        const QByteArray text = dollarPlaceholders(sql);
        Result made(PQprepare(c.pg, p.name.constData(), text.constData(), 0, nullptr));
        check(c.pg, made, "cannot prepare statement");
        Result desc(PQdescribePrepared(c.pg, p.name.constData()));
        check(c.pg, desc, "cannot describe statement");
        for (int i = 0; i < PQnparams(desc.r); ++i)
            p.types.push_back(PQparamtype(desc.r, i));
        return *c.statements.insert(QByteArray(sql), std::move(p));
    }

    const QByteArray address_;
    PgPool pool_;
    ReadMemo memo_;
    std::once_flag watchStarted_;
    std::unique_ptr<PgWatch> watch_; // first to go: it writes to memo_
};
} // namespace

std::unique_ptr<DbBackend> openPostgres(const QString& address) {
    return std::make_unique<PgBackend>(address);
}
