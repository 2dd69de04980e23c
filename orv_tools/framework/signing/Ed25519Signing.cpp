/*
 * Creates Ed25519 key pairs and signs with the expanded private key, whose first 32 bytes are the
 * scalar s and whose last 32 are the prefix that feeds the nonce. Both entry points initialise
 * libsodium before using its primitives and return Base64 text. Secret intermediate values sit in
 * wiping holders, so a throw clears them too; public values such as R and the challenge use plain
 * arrays.
 */
#include "Ed25519Signing.h"

#include "Ed25519.h"

#include <Error.h>

#include <sodium.h>
#include <sys/random.h>

#include <algorithm>
#include <array>

// libsodium signs only from a seed, and the expanded key has lost its seed, so signing is
// built from libsodium's primitives as RFC 8032 section 5.1.6 describes.

namespace {
using Bytes32 = std::array<unsigned char, 32>;
using Bytes64 = std::array<unsigned char, 64>;

// sodium_init returns 1 when the library is already set up, so calling this for each operation is
// fine and only a negative result is a failure.
void initialiseSodium()
{
    if (sodium_init() < 0)
        throw Error(QStringLiteral("Failed to initialise the signature library"));
}

// Wipes the secret bytes however the scope is left.
template <class Buffer>
struct Wiped
{
    Buffer bytes{};
    ~Wiped() { sodium_memzero(bytes.data(), bytes.size()); }
};

struct WipedBytes
{
    QByteArray bytes;
    ~WipedBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
};

const unsigned char* data(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// A 64-byte little-endian number reduced modulo the group order L.
void reduce64(Bytes32& out, const Bytes64& wide)
{
    Wiped<Bytes64> copy;
    copy.bytes = wide;
    crypto_core_ed25519_scalar_reduce(out.data(), copy.bytes.data());
}

// The 32 bytes fill the low half of a zeroed 64-byte number, which keeps their little-endian
// value. The reduction is needed because a clamped scalar has bit 254 set and so exceeds L, which
// is just above 2^252.
void reduce32(Bytes32& out, const unsigned char* scalar)
{
    Wiped<Bytes64> wide;
    std::copy(scalar, scalar + 32, wide.bytes.begin());
    crypto_core_ed25519_scalar_reduce(out.data(), wide.bytes.data());
}

QString base64(const unsigned char* bytes, size_t size)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)).toBase64());
}
} // namespace

void ed25519GenerateKeyPair(QString& publicKey, QString& privateKey)
{
    initialiseSodium();
    Wiped<Bytes32> seed;
    // The comparison is signed, so both the error result -1 and a short read are refused.
    if (getrandom(seed.bytes.data(), seed.bytes.size(), 0) != ssize_t(seed.bytes.size()))
        throw Error(QStringLiteral("Failed to create ED25529 seed."));
    Wiped<Bytes64> expanded;
    crypto_hash_sha512(expanded.bytes.data(), seed.bytes.data(), seed.bytes.size());
    // Clamping clears the lowest three bits, making the scalar a multiple of 8, then clears the
    // top bit and sets the one below it. A first byte of 0xFF becomes 0xF8, and a last scalar byte
    // of 0x00 becomes 0x40. The scalar is stored clamped, so the base multiplication uses the
    // variant that does not clamp.
    expanded.bytes[0] &= 248;
    expanded.bytes[31] &= 127;
    expanded.bytes[31] |= 64;
    Bytes32 point{};
    if (crypto_scalarmult_ed25519_base_noclamp(point.data(), expanded.bytes.data()) != 0)
        throw Error(QStringLiteral("Failed to create ED25529 seed."));
    publicKey = base64(point.data(), point.size());
    privateKey = base64(expanded.bytes.data(), expanded.bytes.size());
}

// The two keys must form a pair: the public key enters only the challenge, the private key the
// nonce and S. The nonce comes from the prefix and the message, not from a random source, so the
// same input gives the same signature.
QString ed25519Sign(const QByteArray& message, const QString& publicKey, const QString& privateKey)
{
    const QByteArray key = ed25519Decode(publicKey, crypto_sign_PUBLICKEYBYTES, "Public key has invalid length");
    WipedBytes secret{ed25519Decode(privateKey, 64, "Private key has invalid length")};
    initialiseSodium();

    // r = SHA-512(prefix || M) mod L, R = rB
    Wiped<Bytes64> digest;
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, data(secret.bytes) + 32, 32);
    crypto_hash_sha512_update(&state, data(message), static_cast<unsigned long long>(message.size()));
    crypto_hash_sha512_final(&state, digest.bytes.data());
    // The hash state has absorbed the secret prefix, so it is wiped before being used again for
    // the public challenge.
    sodium_memzero(&state, sizeof state);
    Wiped<Bytes32> r;
    reduce64(r.bytes, digest.bytes);
    Bytes32 R{};
    // Clamping would change r, and S, which is computed from the same r, would then no longer
    // match R.
    if (crypto_scalarmult_ed25519_base_noclamp(R.data(), r.bytes.data()) != 0)
        throw Error(QStringLiteral("Failed to sign"));

    // k = SHA-512(R || A || M) mod L
    Bytes64 challenge{};
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, R.data(), R.size());
    crypto_hash_sha512_update(&state, data(key), 32);
    crypto_hash_sha512_update(&state, data(message), static_cast<unsigned long long>(message.size()));
    crypto_hash_sha512_final(&state, challenge.data());
    Bytes32 k{};
    reduce64(k, challenge);

    // S = (r + k * s) mod L
    Wiped<Bytes32> s;
    reduce32(s.bytes, data(secret.bytes));
    Wiped<Bytes32> ks;
    crypto_core_ed25519_scalar_mul(ks.bytes.data(), k.data(), s.bytes.data());
    Bytes64 signature{};
    std::copy(R.begin(), R.end(), signature.begin());
    // The signature is R in the first 32 bytes and S in the last 32; together they give 88 Base64
    // characters.
    crypto_core_ed25519_scalar_add(signature.data() + 32, r.bytes.data(), ks.bytes.data());
    return base64(signature.data(), signature.size());
}
