/*
 * Makes user secrets, derives public ids from them and checks a claimed id by deriving it again.
 * The id is a one-way hash, so the check needs no stored table of secrets. Secrets and ids are
 * both 32 lower-case hex digits.
 */
#include "multiplayer/protocol/UserIdentity.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>

#include "multiplayer/protocol/SecretCompare.h"

namespace mp::protocol {

namespace {

// Part of the hash input: changing it changes the id of every existing secret.
constexpr std::string_view kIdPurpose = "user id v1:";  // keeps these hashes apart from any other use
constexpr size_t kIdBytes = 16;

std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first, so byte 0x3f becomes "3f".
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace

std::string NewUserSecret(const UnguessableSource& source) {
    std::array<unsigned char, 16> bytes{};
    // Two draws fill the 16 bytes, lowest byte of each draw first; the array size must stay a
    // multiple of 8.
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t draw = source();
        for (size_t b = 0; b < 8; ++b) {
            bytes[i + b] = static_cast<unsigned char>(draw >> (8 * b));
        }
    }
    return Hex(bytes.data(), bytes.size());
}

std::string UserIdForSecret(std::string_view secret) {
    std::string input(kIdPurpose);
    input.append(secret);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // Only the first 16 of the 32 digest bytes go into the id; a failed digest gives an empty id.
    if (EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size < kIdBytes) {
        return "";
    }
    return Hex(digest.data(), kIdBytes);
}

bool ProvesUserId(std::string_view userId, std::string_view secret) {
    const std::string expected = UserIdForSecret(secret);
    // Without the emptiness tests, a failed digest would match an empty userId, and an empty
    // secret would prove the id that anyone can compute from the prefix alone.
    return !secret.empty() && !expected.empty() && SameSecret(expected, userId);
}

}  // namespace mp::protocol
