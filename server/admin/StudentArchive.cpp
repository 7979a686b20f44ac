#include "admin/StudentArchive.h"

#include "admin/Csv.h"
#include "store/StorePrivacy.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace archive {
namespace {
QByteArray csvFile(const store::ExportTable& t) {
    csv::Writer w;
    auto line = [&](const QStringList& fields) {
        QList<csv::Cell> cells;
        for (const QString& f : fields) {
            // A count the store keeps as a number stays one, so a spent -3 is no formula to defuse.
            bool number = false;
            const qint64 n = f.toLongLong(&number);
            cells << (number && QString::number(n) == f ? csv::Cell::number(n) : csv::Cell(f));
        }
        w.row(cells);
    };
    line(t.header);
    for (const QStringList& r : t.rows)
        line(r);
    return w.bytes();
}

QByteArray readme(const QString& login, const QList<store::ExportTable>& tables) {
    QString s = QStringLiteral("What the school's reward scheme holds about %1, as of %2.\n"
                               "以下是學校獎勵計劃於 %2 所持有關於 %1 的全部資料。\n\n"
                               "Each file is a table, in CSV (UTF-8) that a spreadsheet opens:\n"
                               "每個檔案是一個表格（CSV，UTF-8 編碼），可用試算表開啟：\n\n")
                    .arg(login, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QList<QPair<const char*, const char*>> about = {
        {"the account: names, class, gem counts 帳戶：姓名、班別、寶石數目", "account.csv"},
        {"every gem record: awards, redemptions, refunds 每項寶石紀錄：獎勵、兌換、退還", "records.csv"},
        {"redemptions in the shop 商店兌換", "purchases.csv"},
        {"what happened to each order 每項訂單的處理", "order_events.csv"},
        {"the student's own plans 學生的個人計劃", "plans.csv"},
        {"scans at a gem kiosk 寶石自助站掃描", "kiosk_scans.csv"},
        {"changes the school's staff made that name the student 學校職員對此學生所作的更改紀錄", "audit.csv"},
    };
    for (const store::ExportTable& t : tables)
        for (const auto& [text, file] : about)
            if (t.file == QLatin1String(file))
                s += QStringLiteral("- %1 (%2 rows 行): %3\n")
                         .arg(t.file)
                         .arg(t.rows.size())
                         .arg(QString::fromUtf8(text));
    return s.toUtf8();
}

bool add(zip_t* z, const QString& name, const QByteArray& data) {
    // libzip reads the buffer when the archive is closed; it keeps a copy so the caller's may go.
    void* copy = std::malloc(std::size_t(std::max<qsizetype>(data.size(), 1)));
    if (!copy) return false;
    std::memcpy(copy, data.constData(), std::size_t(data.size()));
    zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    if (!src) {
        std::free(copy);
        return false;
    }
    if (zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}
} // namespace

std::optional<QByteArray> studentArchive(Db& db, const QString& school, const QString& login) {
    const QList<store::ExportTable> tables = store::studentTables(db, school, login);
    if (tables.isEmpty()) return std::nullopt;
    QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no folder for the archive");
    const QString path = dir.filePath(QStringLiteral("student.zip"));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("cannot make the archive");
    bool ok = add(z, QStringLiteral("README.txt"), readme(login, tables));
    for (const store::ExportTable& t : tables)
        ok = ok && add(z, t.file, csvFile(t));
    if (!ok) {
        zip_discard(z);
        throw std::runtime_error("cannot write the archive");
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("cannot write the archive");
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the archive back");
    return f.readAll();
}
} // namespace archive
