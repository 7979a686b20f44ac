#include "WebPanelCerts.h"

#include <QSet>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>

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

QString WebPanelCerts::verifyChain(const QList<QSslCertificate>& chain, const QString& host) {
    if (chain.isEmpty()) return QStringLiteral("no certificate");
    if (host.isEmpty()) return QStringLiteral("no host name");
    const QList<QSslError> errors = QSslCertificate::verify(chain, host);
    if (errors.isEmpty()) return {};
    QStringList why;
    for (const QSslError& e : errors)
        why << e.errorString();
    return why.join(QStringLiteral("; "));
}
