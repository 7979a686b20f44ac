// The payload cipher's unsealing of whatever arrives: Base64 text, then AES-256-CBC with padding.
#include "CatEncrypt.h"
#include "DeploymentSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Deployment::install(Deployment::compiledIn());
        return true;
    }();
    (void)ready;
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)CatEncrypt::try_decrypt(QString::fromLatin1(in));
    (void)CatEncrypt::try_decrypt(QString::fromUtf8(in));
    try {
        (void)CatEncrypt::decryptBytes(in, QByteArray(32, 'k'), QByteArray(16, 'i'));
    } catch (const CipherError&) {
    }
    return 0;
}
