// The ID token: a JWS in compact form, its key from the provider's JWKS, checked with OpenSSL.
#include "web/Oidc.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

namespace oidc {
namespace {
template <class T, void (*F)(T*)> struct Free {
    void operator()(T* p) const { F(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Free<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Bld = std::unique_ptr<OSSL_PARAM_BLD, Free<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Free<OSSL_PARAM, OSSL_PARAM_free>>;
using Bn = std::unique_ptr<BIGNUM, Free<BIGNUM, BN_free>>;

Bn bn(const QByteArray& b) {
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()), nullptr));
}

Pkey fromParams(const char* type, OSSL_PARAM_BLD* bld) {
    Params params(OSSL_PARAM_BLD_to_param(bld));
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return Pkey(key);
}

// A public key from one JWK of the kind `alg` needs; none for anything else.
Pkey keyOf(const QJsonObject& jwk, const QString& alg) {
    if (jwk.contains(QLatin1String("alg")) && jwk.value(QLatin1String("alg")).toString() != alg) return nullptr;
    if (jwk.contains(QLatin1String("use")) && jwk.value(QLatin1String("use")).toString() != QLatin1String("sig"))
        return nullptr;
    Bld bld(OSSL_PARAM_BLD_new());
    if (!bld) return nullptr;
    if (alg == QLatin1String("RS256")) {
        if (jwk.value(QLatin1String("kty")).toString() != QLatin1String("RSA")) return nullptr;
        const QByteArray n = fromBase64Url(jwk.value(QLatin1String("n")).toString().toLatin1());
        const QByteArray e = fromBase64Url(jwk.value(QLatin1String("e")).toString().toLatin1());
        if (n.size() < 256 || e.isEmpty()) return nullptr; // 2048 bits at least
        const Bn bn_n = bn(n), bn_e = bn(e);
        if (!bn_n || !bn_e || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, bn_n.get()) ||
            !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, bn_e.get()))
            return nullptr;
        return fromParams("RSA", bld.get());
    }
    if (alg == QLatin1String("ES256")) {
        if (jwk.value(QLatin1String("kty")).toString() != QLatin1String("EC") ||
            jwk.value(QLatin1String("crv")).toString() != QLatin1String("P-256"))
            return nullptr;
        const QByteArray x = fromBase64Url(jwk.value(QLatin1String("x")).toString().toLatin1());
        const QByteArray y = fromBase64Url(jwk.value(QLatin1String("y")).toString().toLatin1());
        if (x.size() != 32 || y.size() != 32) return nullptr;
        const QByteArray point = QByteArray(1, '\x04') + x + y;
        static char group[] = "prime256v1";
        if (!OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, 0) ||
            !OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                              std::size_t(point.size())))
            return nullptr;
        return fromParams("EC", bld.get());
    }
    return nullptr;
}

// ES256 signs r and s side by side; OpenSSL checks the DER form.
QByteArray derOf(const QByteArray& raw) {
    if (raw.size() != 64) return {};
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()) + 32, 32, nullptr);
    if (!sig || !r || !s || ECDSA_SIG_set0(sig, r, s) != 1) {
        BN_free(r);
        BN_free(s);
        ECDSA_SIG_free(sig);
        return {};
    }
    unsigned char* der = nullptr;
    const int n = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);
    if (n <= 0) return {};
    QByteArray out(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return out;
}

bool verifies(EVP_PKEY* key, const QByteArray& data, const QByteArray& sig) {
    MdCtx ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), std::size_t(sig.size()),
                            reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())) == 1;
}

std::optional<QJsonObject> objectOf(const QByteArray& part) {
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(fromBase64Url(part), &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) return std::nullopt;
    return d.object();
}
} // namespace

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray fromBase64Url(const QByteArray& text) {
    const auto r = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

Verified verifyIdToken(const QByteArray& token, const QByteArray& jwks, const QString& issuer, const QString& clientId,
                       const QString& nonce, qint64 now) {
    constexpr qint64 kSkew = 60; // seconds the provider's clock and ours may differ
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) return {{}, QStringLiteral("not a signed token")};
    const auto header = objectOf(parts[0]);
    const auto claims = objectOf(parts[1]);
    const QByteArray signature = fromBase64Url(parts[2]);
    if (!header || !claims || signature.isEmpty()) return {{}, QStringLiteral("not a signed token")};
    // The algorithm is ours to choose from the key, never "none" or a MAC the token names.
    const QString alg = header->value(QLatin1String("alg")).toString();
    if (alg != QLatin1String("RS256") && alg != QLatin1String("ES256"))
        return {{}, QStringLiteral("the token's algorithm %1 is not taken").arg(alg.left(16))};
    const QString kid = header->value(QLatin1String("kid")).toString();
    const QByteArray signedPart = parts[0] + '.' + parts[1];
    const QByteArray sig = alg == QLatin1String("ES256") ? derOf(signature) : signature;
    bool checked = false;
    for (const QJsonValue& v : QJsonDocument::fromJson(jwks).object().value(QLatin1String("keys")).toArray()) {
        const QJsonObject jwk = v.toObject();
        if (!kid.isEmpty() && jwk.value(QLatin1String("kid")).toString() != kid) continue;
        const Pkey key = keyOf(jwk, alg);
        if (key && !sig.isEmpty() && verifies(key.get(), signedPart, sig)) {
            checked = true;
            break;
        }
    }
    if (!checked) return {{}, QStringLiteral("the token's signature does not verify")};
    const QJsonObject& c = *claims;
    if (c.value(QLatin1String("iss")).toString() != issuer)
        return {{}, QStringLiteral("the token is from another issuer")};
    const QJsonValue aud = c.value(QLatin1String("aud"));
    const bool forUs = aud.isString()
                           ? aud.toString() == clientId
                           : aud.isArray() && aud.toArray().contains(QJsonValue(clientId)) &&
                                 (aud.toArray().size() == 1 || c.value(QLatin1String("azp")).toString() == clientId);
    if (!forUs) return {{}, QStringLiteral("the token is for another audience")};
    const QJsonValue exp = c.value(QLatin1String("exp")), iat = c.value(QLatin1String("iat"));
    if (!exp.isDouble() || qint64(exp.toDouble()) + kSkew < now) return {{}, QStringLiteral("the token has expired")};
    if (!iat.isDouble() || qint64(iat.toDouble()) - kSkew > now)
        return {{}, QStringLiteral("the token is issued in the future")};
    if (nonce.isEmpty() || c.value(QLatin1String("nonce")).toString() != nonce)
        return {{}, QStringLiteral("the token is not for this sign-in (nonce)")};
    return {c, {}};
}

} // namespace oidc
