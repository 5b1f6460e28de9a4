/*
 * Reads the application key from a file or, when no file is named, from the environment. A file
 * that fails never falls back to the environment.
 */
#include "multiplayer/protocol/AppKey.h"

#include <cstdlib>
#include <fstream>

namespace mp::protocol {

AppKeyResult LoadAppKey(const std::optional<std::filesystem::path>& keyFile) {
    if (!keyFile) {
        const char* fromEnvironment = std::getenv(kAppKeyEnvironment);
        // An unset variable and an empty one both come out as no key, without an error.
        return {fromEnvironment != nullptr ? fromEnvironment : "", ""};
    }
    std::ifstream in(*keyFile, std::ios::binary);
    if (!in) {
        return {"", "the application key file " + keyFile->string() + " cannot be read"};
    }
    std::string key;
    std::getline(in, key);
    // Binary mode keeps the carriage return of a CRLF file, which would otherwise become part of
    // the key.
    if (!key.empty() && key.back() == '\r') {
        key.pop_back();
    }
    if (key.empty()) {
        return {"", "the application key file " + keyFile->string() + " holds no key on its first line"};
    }
    return {key, ""};
}

}  // namespace mp::protocol
