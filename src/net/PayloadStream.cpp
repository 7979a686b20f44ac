#include "PayloadStream.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace {
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
const unsigned char* bytes(std::string_view b) {
    return reinterpret_cast<const unsigned char*>(b.data());
}
unsigned char* ubytes(char* p) {
    return reinterpret_cast<unsigned char*>(p);
}

// Plain text is taken in pieces that are whole AES blocks and whole Base64 groups, so each
// piece's cipher encodes without carrying bytes over; the buffers stay in the L1 cache.
constexpr int kPlainPiece = 48 * 64;            // 3072 bytes
constexpr int kTextPiece = kPlainPiece / 3 * 4; // 4096 Base64 characters

CipherCtx newCtx(bool encrypt, std::string_view key, std::string_view iv) {
    if (key.size() < 32 || iv.size() != 16) throw CipherError("bad key or IV length");
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const int ok = ctx ? (encrypt ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv))
                                  : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv)))
                       : 0;
    if (ok != 1) throw CipherError(encrypt ? "encryption failed" : "decryption failed");
    return ctx;
}

// Base64 alphabet value, or one of the markers below.
constexpr unsigned char kSkip = 0x40, kPad = 0x41, kBad = 0xff;
constexpr std::array<unsigned char, 256> makeTable() {
    std::array<unsigned char, 256> t{};
    for (auto& v : t)
        v = kBad;
    const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(abc[i])] = static_cast<unsigned char>(i);
    t[' '] = t['\n'] = t['\r'] = t['\t'] = kSkip;
    t['='] = kPad;
    return t;
}
constexpr std::array<unsigned char, 256> kTable = makeTable();
} // namespace

struct SealStream::State {
    CipherCtx ctx{nullptr, EVP_CIPHER_CTX_free};
    unsigned char raw[kPlainPiece + 32];
    int carry = 0; // cipher bytes at the front of raw not yet encoded (less than 3)
    char text[kTextPiece + 64];

    // Encodes the whole groups of raw[0, total) and keeps the rest for next time.
    void encodeOut(int total, bool last, CipherSink out) {
        const int whole = last ? total : total / 3 * 3;
        if (whole > 0) {
            const int n = EVP_EncodeBlock(ubytes(text), raw, whole);
            out.put(out.ctx, text, std::size_t(n));
        }
        carry = total - whole;
        std::memmove(raw, raw + whole, std::size_t(carry));
    }
};

SealStream::SealStream(std::string_view key, std::string_view iv) : s_(new State) {
    s_->ctx = newCtx(true, key, iv);
}
SealStream::~SealStream() = default;

void SealStream::update(const char* data, std::size_t n, CipherSink out) {
    while (n > 0) {
        const int piece = int(n < kPlainPiece ? n : kPlainPiece);
        int len = 0;
        if (EVP_EncryptUpdate(s_->ctx.get(), s_->raw + s_->carry, &len, reinterpret_cast<const unsigned char*>(data),
                              piece) != 1)
            throw CipherError("encryption failed");
        s_->encodeOut(s_->carry + len, false, out);
        data += piece;
        n -= std::size_t(piece);
    }
}

void SealStream::finish(CipherSink out) {
    int len = 0;
    if (EVP_EncryptFinal_ex(s_->ctx.get(), s_->raw + s_->carry, &len) != 1) throw CipherError("encryption failed");
    s_->encodeOut(s_->carry + len, true, out);
}

// Decoding is done here rather than by EVP_DecodeBlock, which reads '=' anywhere as zero
// bits and drops trailing characters such as '-': validation, white space and decoding then
// share one pass. Whole groups of four alphabet characters take the fast path.
struct UnsealStream::State {
    CipherCtx ctx{nullptr, EVP_CIPHER_CTX_free};
    unsigned char raw[kPlainPiece + 4]; // decoded, not yet decrypted
    int fill = 0;
    unsigned char quad[4]; // a group cut by white space or a piece boundary
    int inQuad = 0;
    int pads = 0; // '=' seen; after the first only '=' and white space may follow
    std::size_t decoded = 0;
    char plain[kPlainPiece + 32];

    static unsigned char value(unsigned u) { return u < 0x80 ? kTable[u] : kBad; }
    static unsigned char valueOf(char c) { return kTable[static_cast<unsigned char>(c)]; }
    static unsigned char valueOf(char16_t c) { return value(c); }

    // Whole groups of alphabet characters, straight into raw; stops at anything else.
    // Locals keep the loop in registers (stores through unsigned char* alias everything).
    template <class Ch> std::size_t fastGroups(const Ch* p, std::size_t n, CipherSink out) {
        std::size_t i = 0;
        for (;;) {
            const std::size_t room = std::size_t(kPlainPiece - fill) / 3;
            const std::size_t groups = std::min(room, (n - i) / 4);
            unsigned char* w = raw + fill;
            std::size_t g = 0;
            for (; g < groups; ++g, i += 4, w += 3) {
                const unsigned a = valueOf(p[i]), b = valueOf(p[i + 1]), c = valueOf(p[i + 2]), d = valueOf(p[i + 3]);
                if ((a | b | c | d) & 0xc0) break;
                const unsigned v = a << 18 | b << 12 | c << 6 | d;
                w[0] = static_cast<unsigned char>(v >> 16);
                w[1] = static_cast<unsigned char>(v >> 8);
                w[2] = static_cast<unsigned char>(v);
            }
            fill += int(g * 3);
            if (fill == kPlainPiece) flush(0, out);
            if (g < groups || groups == 0) return i;
        }
    }

    void put3(unsigned a, unsigned b, unsigned c, unsigned d, CipherSink out) {
        const unsigned v = a << 18 | b << 12 | c << 6 | d;
        raw[fill] = static_cast<unsigned char>(v >> 16);
        raw[fill + 1] = static_cast<unsigned char>(v >> 8);
        raw[fill + 2] = static_cast<unsigned char>(v);
        fill += 3;
        if (fill == kPlainPiece && pads == 0) flush(0, out); // a padded group waits for finish()
    }

    void flush(int drop, CipherSink out) {
        const int n = fill - drop;
        fill = 0;
        decoded += std::size_t(n);
        if (n <= 0) return;
        int len = 0;
        if (EVP_DecryptUpdate(ctx.get(), ubytes(plain), &len, raw, n) != 1) throw CipherError("decryption failed");
        if (len > 0) out.put(out.ctx, plain, std::size_t(len));
    }

    template <class Ch> void take(const Ch* p, std::size_t n, CipherSink out) {
        std::size_t i = 0;
        while (i < n) {
            if (inQuad == 0 && pads == 0) {
                i += fastGroups(p + i, n - i, out);
                if (i == n) break;
            }
            // One character at a time until the group is whole again.
            const unsigned char v = value(unsigned(std::make_unsigned_t<Ch>(p[i++])));
            if (v == kSkip) continue;
            if (v == kBad || (v < 64 && pads)) throw CipherError("cipher text is not Base64");
            if (v == kPad && ++pads > 2) throw CipherError("cipher text is not Base64");
            quad[inQuad++] = v < 64 ? v : 0; // padding decodes as zero bits, dropped at the end
            if (inQuad == 4) {
                put3(quad[0], quad[1], quad[2], quad[3], out);
                inQuad = 0;
            }
        }
    }
};

UnsealStream::UnsealStream(std::string_view key, std::string_view iv) : s_(new State) {
    s_->ctx = newCtx(false, key, iv);
}
UnsealStream::~UnsealStream() = default;

void UnsealStream::update(const char* text, std::size_t n, CipherSink out) {
    s_->take(text, n, out);
}
void UnsealStream::update(const char16_t* text, std::size_t n, CipherSink out) {
    s_->take(text, n, out);
}

void UnsealStream::finish(CipherSink out) {
    State& s = *s_;
    if (s.inQuad != 0) throw CipherError("cipher text is not Base64");
    // Padding can only stand in the last group, which put3 left in raw (a piece ends on a
    // group boundary, and a padded group is never followed by another).
    const std::size_t total = s.decoded + std::size_t(s.fill - s.pads);
    if (total == 0 && s.pads == 0) throw CipherError("empty cipher text");
    if (total % 16 != 0 || total == 0) throw CipherError("cipher text is not whole blocks");
    s.flush(s.pads, out);
    int len = 0;
    if (EVP_DecryptFinal_ex(s.ctx.get(), ubytes(s.plain), &len) != 1) throw CipherError("bad padding");
    if (len > 0) out.put(out.ctx, s.plain, std::size_t(len));
}

std::string payloadKey(std::string_view passphrase) {
    std::string key(SHA256_DIGEST_LENGTH, '\0');
    SHA256(bytes(passphrase), passphrase.size(), reinterpret_cast<unsigned char*>(key.data()));
    return key;
}
