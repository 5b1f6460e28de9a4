/*
 * Turns the blocked-players file into an in-memory list of user ids and back. The constructor
 * loads the file once; after that a query reads memory only, while a change updates the list,
 * writes the file and then raises ChangedEvent, so listeners that ask the list see the new state.
 * Callers share one instance through Of.
 */
#include "game/social/BlockList.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Files.h"

namespace game {

namespace {
// Parsing without exceptions turns bad syntax into a value that is no object, so it fails the
// first check. One entry that is not a string rejects the whole file: a half-read list would be
// written back by the next Save and lose the rest.
std::optional<std::vector<std::string>> ParseBlocked(const std::string& text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("Blocked") || !json["Blocked"].is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& id : json["Blocked"]) {
        if (!id.is_string()) {
            return std::nullopt;
        }
        ids.push_back(id.get<std::string>());
    }
    return ids;
}
}  // namespace

BlockList::BlockList(engine::Application& app) : _app(app) {
    Load();
}

BlockList& BlockList::Of(engine::Application& app) {
    return app.Services().Owned<BlockList>([&app] { return std::make_unique<BlockList>(app); });
}

std::filesystem::path BlockList::Path() const {
    return _app.Config().dataDir / FileName;
}

void BlockList::Load() {
    // No file yet is the normal first start: the list stays empty and nothing is logged.
    std::error_code error;
    if (!std::filesystem::exists(Path(), error)) {
        return;
    }
    const auto text = engine::ReadStoreFile(Path());
    if (auto ids = text ? ParseBlocked(*text) : std::nullopt) {
        _blocked = std::move(*ids);
        return;
    }
    // Moved away first, as the next Save writes to this same path and would replace the unreadable
    // data.
    const auto aside = engine::MoveAside(Path());
    _app.GetLog().Error("Blocked players file " + Path().string() + " is unreadable; kept as " +
                        (aside ? aside->string() : std::string("(could not move)")) +
                        ", starting with nobody blocked.");
}

void BlockList::Save() {
    const nlohmann::json json{{"Blocked", _blocked}};
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default one
    // would throw.
    if (!engine::WriteFileAtomically(Path(),
                                     json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
        _app.GetLog().Error("Blocked players file " + Path().string() + " could not be saved.");
    }
}

bool BlockList::IsBlocked(const std::string& userId) const {
    return !userId.empty() && std::find(_blocked.begin(), _blocked.end(), userId) != _blocked.end();
}

void BlockList::Block(const std::string& userId) {
    if (userId.empty() || IsBlocked(userId)) {
        return;
    }
    _blocked.push_back(userId);
    Save();
    ChangedEvent.Invoke();
}

void BlockList::Unblock(const std::string& userId) {
    if (!IsBlocked(userId)) {
        return;
    }
    std::erase(_blocked, userId);
    Save();
    ChangedEvent.Invoke();
}

}  // namespace game
