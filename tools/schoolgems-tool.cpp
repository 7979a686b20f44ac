// The app's protocol on the command line, for support staff checking a school's server.

#include "CatEncrypt.h"
#include "CatForm.h"
#include "DeploymentSettings.h"
#include "EndpointTable.h"
#include "StdinStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {
// The front parsed the options and checked the command; faults in a form's fields remain.
int refuse(const QString& why) {
    std::fprintf(
        stderr,
        "schoolgems-tool: %s\nusage: schoolgems-tool [options] seal | unseal | form ...; see schoolgems-tool --help\n",
        qPrintable(why));
    return 2;
}

void writeStdout(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int form(const QStringList& args) {
    CatForm f(QString::fromLatin1(kFormName)); // the field every endpoint's form travels in
    bool json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--json")) {
            json = true;
            continue;
        }
        const bool isInt = a == QLatin1String("--int");
        const QString pair = isInt ? (i + 1 < args.size() ? args[++i] : QString()) : a;
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) {
            return refuse(QStringLiteral("expected NAME=VALUE, got \"%1\"").arg(pair));
        }
        const QString name = pair.left(eq);
        const QString value = pair.mid(eq + 1);
        bool ok = true;
        if (isInt) {
            const int n = value.toInt(&ok);
            ok = ok && f.AddField(name, qint32(n));
        } else {
            ok = f.AddField(name, value);
        }
        if (!ok) {
            return refuse(QStringLiteral("bad field \"%1\"").arg(name));
        }
    }
    if (f.intData.isEmpty() && f.stringData.isEmpty()) {
        return refuse(QStringLiteral("a form needs at least one field"));
    }
    writeStdout((json ? f.jsonText().toUtf8() : f.form(true).body) + '\n');
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const qsizetype c = args.indexOf(QStringLiteral("--config"));
    QStringList configArgs;
    if (c >= 0) {
        configArgs = args.mid(c, 2);
        args.remove(c, qMin<qsizetype>(2, args.size() - c));
    }
    if (auto err = Deployment::installFromArguments(configArgs)) {
        std::fprintf(stderr, "schoolgems-tool: %s\n", qPrintable(*err));
        return 2;
    }
    if (args.isEmpty()) return refuse(QStringLiteral("a command is needed: seal, unseal or form"));
    const QString cmd = args.takeFirst();
    try {
        const auto& d = Deployment::current();
        if (cmd == QLatin1String("seal")) {
            SealStream seal(CatEncrypt::deriveKey(d.payload_passphrase), d.payload_iv);
            return tool::streamStdin(seal, true);
        }
        if (cmd == QLatin1String("unseal")) {
            UnsealStream unseal(CatEncrypt::deriveKey(d.payload_passphrase), d.payload_iv);
            return tool::streamStdin(unseal, false);
        }
        if (cmd == QLatin1String("form")) return form(args);
    } catch (const CipherError& e) {
        std::fprintf(stderr, "schoolgems-tool: %s\n", e.what());
        return 1;
    }
    return refuse(QStringLiteral("unknown command '%1'").arg(cmd));
}
