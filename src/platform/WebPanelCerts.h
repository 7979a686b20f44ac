#pragma once
// The trust decision for pages: a chain is accepted only when it verifies for the page's host
// against the system CAs plus the deployment's own CAs.

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace WebPanelCerts {
// Adds the CAs in `caPath` to the default TLS configuration once, which is where
// QSslCertificate::verify looks. False when the file held no certificate.
bool trustDeploymentCas(const QString& caPath);
// Empty when the chain verifies for `host`; otherwise the reason. A chain that verified is
// remembered for its host until it expires. Safe from any thread.
QString verifyChain(const QList<QSslCertificate>& chain, const QString& host);
} // namespace WebPanelCerts
