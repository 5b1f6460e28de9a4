// Any bytes as one store file of the player's data folder, read by the store's own loader as at a start:
// preferences (the profile read through PlayerData), ownership, friends, the block list and the kept
// remote settings. The first byte picks the file, the rest is its content. Whatever a store accepts
// must survive its own save and load again unchanged; nothing may crash or overflow.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Preferences.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/social/BlockList.h"
#include "game/social/FriendsManager.h"
#include "platform/http/HttpClient.h"
#include "platform/remote/HttpRemoteConfig.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

engine::AppConfig ConfigFor(const fs::path& dir) {
    engine::AppConfig config;
    config.dataDir = dir;
    config.contentDir = GAME_CONTENT_DIR;
    config.unguessable = [] { return std::uint64_t{7}; };
    return config;
}

// A data folder in memory, emptied before every input, so each input is read as at a first start.
// The stores that need the game's catalogues read them once, into one application kept for all inputs.
struct Scratch {
    fs::path dir = fs::path("/dev/shm") / ("store_fuzz_" + std::to_string(::getpid()));
    engine::MainThreadQueue queue;
    platform::HttpClient http{queue};
    engine::Application app{ConfigFor(dir)};
    game::ShopDataManager shop{app};
    game::FriendsManager friends{app};

    ~Scratch() {
        std::error_code error;
        fs::remove_all(dir, error);
    }

    void Reset() const {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            fs::remove_all(entry.path(), error);
        }
    }
    void Write(const std::string& name, std::string_view bytes) const {
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// The profile as the game reads it at a start, then saved once and read by the next start.
void ReadProfile(Scratch& s, std::string_view bytes) {
    s.Write(engine::Preferences::FileName, bytes);
    std::string saved;
    {
        engine::Application app(ConfigFor(s.dir));
        game::PlayerData profile(app);
        (void)profile.IsFirstLoad();
        (void)profile.IsGuidSet();
        (void)profile.GUID();
        (void)profile.UserSecret();
        (void)profile.CharacterIndex();
        (void)profile.PlayerName();
        (void)profile.LookSenseMulti();
        (void)profile.PrePortalLocation();
        (void)profile.Money();
        (void)profile.Lootboxes();
        (void)profile.LevelProgress();
        profile.SetExperience(profile.Experience() + 1);
        saved = app.Prefs().Serialize();
    }
    engine::Application again(ConfigFor(s.dir));
    Require(again.Prefs().Serialize() == saved);
}

void ReadOwnership(Scratch& s, std::string_view bytes) {
    const std::string file = game::ShopDataManager::CharStatesFile;
    s.Write(file + ".txt", bytes);
    auto states = s.shop.GetStatesData(file);
    (void)game::ShopDataManager::GetAvailableItemsList(states);
    (void)game::ShopDataManager::GetMaxRank(states);
    s.shop.AddState(states, 1, true);
    s.shop.SaveStatesData(file, states);
    Require(s.shop.GetStatesData(file).ToJson() == states.ToJson());
}

void ReadFriends(Scratch& s, std::string_view bytes) {
    const std::string file = game::FriendsManager::FileName;
    s.Write(file + ".txt", bytes);
    auto data = s.friends.GetFriendsData(file);
    for (const auto& f : data.Friends) {
        data.UpdateFriendInfo(f->Id, f->Name, f->Level, f->CharId);
    }
    data.AddFriend("fuzz", "Fuzz", 1, 2);
    data.DeleteFriend("fuzz", false);
    s.friends.SaveFriendsData(file, data);
    Require(s.friends.GetFriendsData(file).ToJson() == data.ToJson());
}

void ReadBlockList(Scratch& s, std::string_view bytes) {
    s.Write(game::BlockList::FileName, bytes);
    std::size_t count = 0;
    {
        game::BlockList blocked(s.app);
        blocked.Block("fuzz-user");
        count = blocked.Blocked().size();
    }
    game::BlockList again(s.app);
    Require(again.Blocked().size() == count && again.IsBlocked("fuzz-user"));
}

void ReadRemoteSettings(Scratch& s, std::string_view bytes) {
    s.Write(platform::HttpRemoteConfig::CacheFileName, bytes);
    engine::Log log;
    platform::HttpRemoteConfig source(s.http, "", s.dir, log);
    game::RemoteSettingsManager settings(log, {});
    settings.OnConfigsReady(source.Cached());
    int number = 0;
    bool flag = false;
    std::string text;
    (void)settings.GetIntConfig("Ad_timer_sec_int", number);
    (void)settings.GetIntConfig("Instant_ads_limit", number);
    (void)settings.GetBoolConfig("Ad_on_location_start", flag);
    (void)settings.GetStringConfig("Crosspromo_click_url", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    Scratch& scratch = TheScratch();
    scratch.Reset();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0:
            ReadProfile(scratch, bytes);
            break;
        case 1:
            ReadOwnership(scratch, bytes);
            break;
        case 2:
            ReadFriends(scratch, bytes);
            break;
        case 3:
            ReadBlockList(scratch, bytes);
            break;
        default:
            ReadRemoteSettings(scratch, bytes);
            break;
    }
    return 0;
}
