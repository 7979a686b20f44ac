#include "WebPanelCerts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>

#include <algorithm>

bool WebPanelCerts::trustDeploymentCas(const QString& caPath) {
    static QSet<QString> added;
    if (caPath.isEmpty()) return false;
    if (added.contains(caPath)) return true;
    const QList<QSslCertificate> cas = QSslCertificate::fromPath(caPath, QSsl::Pem);
    if (cas.isEmpty()) return false;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(conf);
    added.insert(caPath);
    return true;
}

namespace {
// Chains that verified, by host and certificates, until the first of them expires: every page
// of the school's server comes with the same chain, and each check reads the system CAs from
// disc. The trusted CAs only ever grow, so a chain that verified keeps verifying.
struct Verified {
    QMutex mutex;
    QHash<QByteArray, QDateTime> until;
};
Verified& verified() {
    static Verified v;
    return v;
}
constexpr qsizetype kVerifiedMax = 64;

QByteArray chainKey(const QList<QSslCertificate>& chain, const QString& host) {
    QByteArray key = host.toUtf8();
    for (const QSslCertificate& c : chain)
        key += '/' + c.digest(QCryptographicHash::Sha256).toHex();
    return key;
}
} // namespace

QString WebPanelCerts::verifyChain(const QList<QSslCertificate>& chain, const QString& host) {
    if (chain.isEmpty()) return QStringLiteral("no certificate");
    if (host.isEmpty()) return QStringLiteral("no host name");
    const QByteArray key = chainKey(chain, host);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        QMutexLocker lock(&verified().mutex);
        const auto hit = verified().until.constFind(key);
        if (hit != verified().until.constEnd() && now < *hit) return {};
    }
    const QList<QSslError> errors = QSslCertificate::verify(chain, host);
    if (errors.isEmpty()) {
        QDateTime until = chain.first().expiryDate();
        for (const QSslCertificate& c : chain)
            until = std::min(until, c.expiryDate());
        QMutexLocker lock(&verified().mutex);
        if (verified().until.size() >= kVerifiedMax) verified().until.clear();
        verified().until.insert(key, until.toUTC());
        return {};
    }
    QStringList why;
    for (const QSslError& e : errors)
        why << e.errorString();
    return why.join(QStringLiteral("; "));
}
