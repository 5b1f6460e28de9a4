/*
 * Keeps the friends data in memory and on disk in step. Each change is made in _friendsData first
 * and then Save writes the whole of it. Loading ends with usable data in every case, either the
 * file's contents or the empty default, and a write that fails is logged while the data in memory
 * stays as changed.
 */
#include "game/social/FriendsManager.h"

#include "engine/app/Application.h"
#include "engine/core/Files.h"

namespace game {

// GetFriendsData already uses _app for the path and the log, so _app must stay declared before
// _friendsData in the class.
FriendsManager::FriendsManager(engine::Application& app)
    : _app(app), _friendsData(GetFriendsData(FileName)) {}

FriendsManager& FriendsManager::Of(engine::Application& app) {
    return app.Services().Owned<FriendsManager>([&app] { return std::make_unique<FriendsManager>(app); });
}

void FriendsManager::AddFriend(const std::string& id, const std::string& name, int level, int charId) {
    _app.GetLog().Info("FRIEND ADDED. ID " + id + ". NAME " + name);
    _friendsData.AddFriend(id, name, level, charId);
    Save();
}

void FriendsManager::UpdateFriend(const std::string& id, const std::string& name, int level, int charId) {
    _friendsData.UpdateFriendInfo(id, name, level, charId);
    Save();
}

void FriendsManager::DeleteFriend(const std::string& id, bool completely) {
    _app.GetLog().Info("FRIEND DELETED. ID " + id);
    _friendsData.DeleteFriend(id, completely);
    Save();
}

void FriendsManager::Save() {
    SaveFriendsData(FileName, _friendsData);
}

std::filesystem::path FriendsManager::PathOf(const std::string& fileName) const {
    return _app.Config().dataDir / (fileName + ".txt");
}

FriendsData FriendsManager::GetFriendsData(const std::string& fileName) {
    const auto path = PathOf(fileName);
    std::error_code error;
    // The error_code overload does not throw; when the check itself fails it returns false, and
    // the file is treated as missing.
    if (!std::filesystem::exists(path, error)) {
        return CreateDefault(path);
    }
    const auto text = engine::ReadStoreFile(path);
    // A file that could not be read and one with the wrong shape both give nullopt here and share
    // the handling below.
    if (auto data = text ? FriendsData::FromJson(*text) : std::nullopt) {
        return std::move(*data);
    }
    // Must come before CreateDefault, which writes to the same path and would replace the old
    // contents.
    const auto aside = engine::MoveAside(path);
    _app.GetLog().Error("Friends file " + path.string() + " is unreadable; kept as " +
                        (aside ? aside->string() : std::string("(could not move)")) +
                        ", starting from defaults.");
    // A broken file that could not be moved is left where it is rather than written over.
    return aside ? CreateDefault(path) : *FriendsData::FromJson(DefaultText);
}

FriendsData FriendsManager::CreateDefault(const std::filesystem::path& path) {
    if (!engine::WriteFileAtomically(path, DefaultText)) {
        _app.GetLog().Error("Friends file " + path.string() + " could not be created.");
    }
    // The dereference relies on DefaultText being valid for FromJson, so any change to that text
    // must keep both arrays.
    return *FriendsData::FromJson(DefaultText);
}

void FriendsManager::SaveFriendsData(const std::string& fileName, const FriendsData& data) {
    const auto path = PathOf(fileName);
    if (!engine::WriteFileAtomically(path, data.ToJson())) {
        _app.GetLog().Error("Friends file " + path.string() + " could not be saved.");
    }
}

}  // namespace game
