#pragma once
// Staff signing in with the school's own account (Google Workspace, Microsoft Entra ID or any
// OpenID Connect provider): the authorization code flow with PKCE, state and nonce, the ID token's
// signature checked against the provider's published keys, and the account found by its verified
// e-mail address. No account is made by signing in.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "http/OidcOptions.h"

#include <chrono>
#include <optional>

namespace oidc {

// The signed ID token's claims, once its signature and the claims below were checked against
// `keys` (a JWKS document), or why not. RS256 and ES256 are the algorithms taken.
struct Verified {
    QJsonObject claims;
    QString error; // empty: good
};
Verified verifyIdToken(const QByteArray& token, const QByteArray& jwks, const QString& issuer, const QString& clientId,
                       const QString& nonce, qint64 now);

QString base64Url(const QByteArray& bytes);
QByteArray fromBase64Url(const QByteArray& text);

} // namespace oidc
