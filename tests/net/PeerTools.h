#pragma once
// Runs independent peers (the openssl command, Python) so our protocol code is checked
// against something we did not write.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

struct PeerResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline PeerResult runPeer(const QString& program, const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(program, args);
    PeerResult r;
    if (!p.waitForStarted(10000)) return r;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QStringList opensslArgs(bool decrypt, const QByteArray& keyHex, const QByteArray& ivHex, bool oneLine) {
    QStringList a{"enc",    "-aes-256-cbc", "-K", QString::fromLatin1(keyHex), "-iv", QString::fromLatin1(ivHex),
                  "-base64"};
    if (oneLine) a << "-A";
    if (decrypt) a << "-d";
    return a;
}
