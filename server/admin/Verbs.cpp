#include "admin/Verbs.h"

#include "store/Db.h"
#include "store/Schema.h"

#include <QDir>

#include <cstdio>

namespace {
int migrate(const VerbCall& call) {
    if (!call.args.isEmpty()) return verbUsage(call, QStringLiteral("takes no arguments"));
    try {
        if (!call.options.database.isEmpty() || QDir().mkpath(call.options.dataDir)) {
            Db db(storeAddress(call.options));
            createSchema(db);
            std::printf("schema version %d\n", schemaVersion(db));
            return 0;
        }
        std::fprintf(stderr, "schoolgems-server migrate: cannot create %s\n", qPrintable(call.options.dataDir));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "schoolgems-server migrate: storage: %s\n", e.what());
    }
    return 1;
}

// Longer names first would not matter: findVerb picks the longest match itself.
const Verb kVerbs[] = {
    {"migrate", "", "bring the store's schema up to date and exit", migrate},
};
} // namespace

std::span<const Verb> verbs() { return kVerbs; }

const Verb* findVerb(const QStringList& words, qsizetype* taken) {
    const Verb* best = nullptr;
    qsizetype bestWords = 0;
    for (const Verb& v : verbs()) {
        const QStringList name = QString::fromLatin1(v.name).split(QLatin1Char(' '));
        if (name.size() > words.size() || name.size() <= bestWords) continue;
        if (words.mid(0, name.size()) != name) continue;
        best = &v;
        bestWords = name.size();
    }
    if (taken) *taken = bestWords;
    return best;
}

QString verbsHelp() {
    QString out = QStringLiteral("Verbs (run one and exit instead of serving):\n");
    for (const Verb& v : verbs()) {
        QString head = QString::fromLatin1(v.name);
        if (*v.args) head += QLatin1Char(' ') + QString::fromLatin1(v.args);
        out += QStringLiteral("  %1  %2\n").arg(head, -28).arg(QString::fromLatin1(v.summary));
    }
    return out;
}

int verbUsage(const VerbCall& call, const QString& why) {
    QString line = call.name;
    for (const Verb& v : verbs())
        if (call.name == QLatin1String(v.name) && *v.args) line += QLatin1Char(' ') + QString::fromLatin1(v.args);
    std::fprintf(stderr, "schoolgems-server %s: %s\nusage: schoolgems-server [options] %s; see schoolgems-server --help\n", qPrintable(call.name),
                 qPrintable(why), qPrintable(line));
    return 2;
}

QString storeAddress(const ServerOptions& o) {
    return o.database.isEmpty() ? QDir(o.dataDir).filePath(QStringLiteral("schoolgems.sqlite")) : o.database;
}
