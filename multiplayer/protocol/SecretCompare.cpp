/*
 * Compares two secrets with OpenSSL's constant-time memory comparison.
 */
#include "multiplayer/protocol/SecretCompare.h"

#include <openssl/crypto.h>

namespace mp::protocol {

bool SameSecret(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads a.size() bytes from both sides, so the lengths must match first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace mp::protocol
