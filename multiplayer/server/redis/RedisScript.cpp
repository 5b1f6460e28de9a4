/*
 * Names a script by the SHA-1 of its text, worked out once at construction, and tries that name
 * first on every run, sending the text itself only after a NOSCRIPT answer.
 */
#include "multiplayer/server/redis/RedisScript.h"

#include <openssl/sha.h>

#include <cstdio>
#include <vector>

namespace mp::server {

namespace {

std::string Sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    char pair[3];
    for (unsigned char byte : digest) {
        // Two digits per byte with a leading zero, so 10 becomes "0a" and 20 bytes give 40
        // characters.
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace

// The digest is taken from the member, as the parameter has been moved from; _source must stay
// declared before _digest.
RedisScript::RedisScript(std::string source) : _source(std::move(source)), _digest(Sha1Hex(_source)) {}

std::optional<RedisReply> RedisScript::Run(RedisConnection& connection,
                                           std::span<const std::string> args) const {
    // Keys are computed inside the scripts from the names they get: none are declared.
    std::vector<std::string> command{"EVALSHA", _digest, "0"};
    command.insert(command.end(), args.begin(), args.end());
    std::optional<RedisReply> reply = connection.Command(command);
    // NOSCRIPT means nothing was executed, so sending the command again cannot apply its effects
    // twice. EVAL also makes Redis cache the text for later runs.
    if (reply && reply->IsError() && reply->text.starts_with("NOSCRIPT")) {
        command[0] = "EVAL";
        command[1] = _source;
        reply = connection.Command(command);
    }
    return reply;
}

}  // namespace mp::server
