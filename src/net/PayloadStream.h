#pragma once
// The payload cipher's streaming core: AES-256-CBC with PKCS#7 and Base64, in one pass over
// pieces of any size. Plain C++ and libcrypto only, so the command-line tool can use it
// without loading Qt.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

class CipherError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// SHA-256 of the passphrase: the payload key.
std::string payloadKey(std::string_view passphrase);

// Any byte container with constData() and size() (QByteArray, std::string).
template <class Bytes> std::string_view viewOf(const Bytes& b) {
    return std::string_view(b.constData(), std::size_t(b.size()));
}

// Where a stream puts its output: called once per piece, pieces of a few KiB.
struct CipherSink {
    void* ctx;
    void (*put)(void* ctx, const char* data, std::size_t n);
    template <class F> static CipherSink of(F& f) {
        return {&f, [](void* c, const char* d, std::size_t n) { (*static_cast<F*>(c))(d, n); }};
    }
};

// Plain bytes in, Base64 cipher text out, in any number of pieces, in one pass.
class SealStream {
  public:
    SealStream(std::string_view key, std::string_view iv); // throws CipherError
    template <class Bytes, class = decltype(std::declval<const Bytes&>().constData())>
    SealStream(const Bytes& key, const Bytes& iv) : SealStream(viewOf(key), viewOf(iv)) {}
    ~SealStream();
    void update(const char* data, std::size_t n, CipherSink out);
    void finish(CipherSink out);
    // The exact Base64 length for `plainSize` bytes of plain text.
    static std::size_t sealedSize(std::size_t plainSize) { return ((plainSize / 16 + 1) * 16 + 2) / 3 * 4; }

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// Base64 cipher text in, plain bytes out. White space between characters is skipped; any
// other character outside the Base64 alphabet, misplaced padding, a length that is not whole
// blocks or bad padding throws CipherError. Plain text comes out before the end is checked,
// so a caller that must not show partial text holds it until finish() returns.
class UnsealStream {
  public:
    UnsealStream(std::string_view key, std::string_view iv); // throws CipherError
    template <class Bytes, class = decltype(std::declval<const Bytes&>().constData())>
    UnsealStream(const Bytes& key, const Bytes& iv) : UnsealStream(viewOf(key), viewOf(iv)) {}
    ~UnsealStream();
    void update(const char* text, std::size_t n, CipherSink out);
    void update(const char16_t* text, std::size_t n, CipherSink out);
    void finish(CipherSink out);

  private:
    struct State;
    std::unique_ptr<State> s_;
};
