#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiQuery.h"
#include "frontend/ImGuiLayer.h"
#include "frontend/SceneRenderer.h"
#include "frontend/Screenshot.h"
#include "frontend/UiPainter.h"
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#include "frontend/WindowTestGuard.h"
#include "frontend/XvfbSession.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/economy/Lootbox.h"
#include "game/economy/LootboxSpawner.h"
#include "game/economy/ShopOwnItem.h"
#include "game/effects/DebugKeys.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/GameManager.h"
#include "harness/GameHarness.h"
#include "support/LoopbackHttpServer.h"
#include "support/WindowClicks.h"

namespace frontend {
namespace {

constexpr float Dt = 1.0f / 60.0f;

using testsupport::VisiblePoint;

bool Active(engine::Application& app, const char* path) {
    engine::GameObject* object = engine::FindUiObject(app, path);
    return object != nullptr && object->ActiveInHierarchy();
}

// Two players of one in-memory relay; the first plays in a window, the second headless.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _window = frontend::testing::OpenTestWindow(
            _display, {.title = "game test", .width = 1280, .height = 720, .vsync = false});
        if (_window == nullptr) {
            return;
        }
        game::testing::ClientSetup deferred = _annSetup;
        deferred.startMainMenu = false;  // the device's language is set first
        deferred.serverAddress = "relay.example:5055";
        _ann = &_harness.AddClient("Ann", deferred);
        _ann->device->language = _annLanguage;
        _ann->game->Start();
        _bob = &_harness.AddClient("Bob");
        _loop = std::make_unique<WindowLoop>(*_window, _ann->App());
        engine::SetScreenSize(_bob->App(), {1280, 720});
    }

    void Frame() {
        _loop->PollInput(Dt);
        _harness.Step(1, Dt);
        _loop->Render();
    }
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) {
                return true;
            }
            Frame();
        }
        return condition();
    }
    Image Capture() {
        _loop->RequestCapture();
        Frame();
        return *_loop->LastCapture();
    }

    // Ann clicks through the window where the button shows.
    void AnnClicks(const char* path) {
        ASSERT_TRUE(testsupport::ClickWhereShown(_ann->App(), path));
        Frame();
    }
    // A first start as Ann clicks through it: the privacy card accepted, the profile applied.
    void ToTheStartPanel() {
        ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Privacy"); }));
        AnnClicks("Main menu/Privacy/CloseButton");
        ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Profile"); }));
        AnnClicks("Main menu/Profile/Buttons/ApplyButton");
        ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Main"); }));
    }
    // The panel's own colour shows where nothing covers it.
    void ExpectDrawn(const Image& shot, const char* path) {
        engine::GameObject* object = engine::FindUiObject(_ann->App(), path);
        ASSERT_NE(object, nullptr) << path;
        const auto* image = object->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr) << path;
        const auto point = VisiblePoint(_ann->App(), *object);
        ASSERT_TRUE(point) << path << " is covered everywhere";
        const glm::vec2 pixel = *point * _window->PixelsPerPoint();
        const glm::u8vec4 drawn = shot.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        const glm::vec4 color = image->color;
        if (color.a > 0.99f && image->sprite.empty()) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(drawn[c], color[c] * 255, 3) << path << " channel " << c;
            }
        }
    }

    engine::Rect RectOf(const std::string& path) {
        return engine::FindUiObject(_ann->App(), path)->GetComponent<engine::RectTransform>()->ScreenRect();
    }

    // Kept for the documentation when FRONTEND_TEST_SCREENSHOTS names a folder.
    static void KeepScreenshot(const Image& shot, const char* name) {
        if (const char* folder = std::getenv("FRONTEND_TEST_SCREENSHOTS")) {
            SavePng(shot, std::filesystem::path(folder) / name);
        }
    }

    engine::SystemLanguage _annLanguage = engine::SystemLanguage::English;
    game::testing::ClientSetup _annSetup;  // Ann's services; a subclass sets them in its constructor
    testing::XvfbSession _display;
    std::unique_ptr<Window> _window;
    game::testing::GameHarness _harness;
    game::testing::HarnessClient* _ann = nullptr;
    game::testing::HarnessClient* _bob = nullptr;
    std::unique_ptr<WindowLoop> _loop;
};

// The first start as a player sees it: the privacy panel, the profile, the start panel, the lobby
// and a location, each button pressed through the window where it shows.
TEST_F(GameWindowTest, FromTheFirstStartThroughTheLobbyToALocationByWindowClicks) {
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Loading"); }, 2));
    // Opaque, and drawn in its own colour: the menu scene being set up does not show through.
    EXPECT_GT(engine::FindUiObject(_ann->App(), "Main menu/Loading")->GetComponent<engine::Image>()->color.a,
              0.99f);
    ExpectDrawn(Capture(), "Main menu/Loading");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Privacy"); }))
        << "the privacy panel shows on the first start";
    ExpectDrawn(Capture(), "Main menu/Privacy/CloseButton");
    AnnClicks("Main menu/Privacy/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Profile"); }))
        << "the first start asks for the profile";
    const Image profile = Capture();
    ExpectDrawn(profile, "Main menu/Profile/Buttons/ApplyButton");
    KeepScreenshot(profile, "profile-first-start.png");
    // Close is hidden until a name was applied; Apply stood where it stands beside Close.
    EXPECT_TRUE(testsupport::CentredAcross(RectOf("Main menu/Profile/Buttons/ApplyButton"),
                                           RectOf("Main menu/Profile/Window")));
    AnnClicks("Main menu/Profile/Buttons/ApplyButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Main"); }));
    const Image menu = Capture();
    EXPECT_FALSE(Active(_ann->App(), "Main menu/Privacy"));
    ExpectDrawn(menu, "Main menu/Main/LobbyButton");
    KeepScreenshot(menu, "main-menu.png");

    AnnClicks("Main menu/Main/ProfileButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Profile/Buttons/CloseButton"); }));
    const engine::Rect close = RectOf("Main menu/Profile/Buttons/CloseButton");
    const engine::Rect apply = RectOf("Main menu/Profile/Buttons/ApplyButton");
    EXPECT_FALSE(testsupport::Overlap(close, apply));
    EXPECT_TRUE(testsupport::CentredAcross({close.position, apply.Max() - close.position},
                                           RectOf("Main menu/Profile/Window")))
        << "Close and Apply stand as a pair in the middle";
    KeepScreenshot(Capture(), "profile.png");
    AnnClicks("Main menu/Profile/Buttons/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Main"); }));

    AnnClicks("Main menu/Main/CharacterButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Character"); }));
    FramesUntil([] { return false; }, 30);  // the row settles on the chosen character
    const Image characters = Capture();
    ExpectDrawn(characters, "Main menu/Character/CloseButton");
    KeepScreenshot(characters, "character-panel.png");
    AnnClicks("Main menu/Character/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Main"); }));

    AnnClicks("Main menu/Main/LobbyButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Lobby"); }));
    const Image lobby = Capture();
    ExpectDrawn(lobby, "Global menu/Lobby/CloseButton");  // a location entry shows its picture
    KeepScreenshot(lobby, "lobby.png");
    AnnClicks("Global menu/Lobby/Locations/Location 1");
    ASSERT_TRUE(FramesUntil([&] {
        return _ann->App().ActiveSceneIndex() == 1 &&
               game::Linker::Instance(_ann->App())->Player<game::PlayerManager>();
    })) << "Ann's avatar stands in location 1";
    EXPECT_FALSE(Active(_ann->App(), "Global menu/Lobby"));
}

// A player whose system language is Russian reads the menus in Russian, drawn with a face that has
// Cyrillic letters (the built-in one would draw "?").
class RussianGameWindowTest : public GameWindowTest {
protected:
    RussianGameWindowTest() { _annLanguage = engine::SystemLanguage::Russian; }
};

TEST_F(RussianGameWindowTest, TheMainMenuShowsRussianTextsInAFaceWithCyrillicLetters) {
    EXPECT_TRUE(_loop->Fonts().systemFace) << _loop->Fonts().line;
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    const Image menu = Capture();
    auto* caption = engine::FindUiObject(_ann->App(), "Main menu/Main/LobbyButton/Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetComponent<engine::Text>()->text, "Играть");
    KeepScreenshot(menu, "main-menu-ru.png");
}

// Every location's name, as the window draws it, stays inside its band in each language the game
// speaks; the settings over the lobby change the language while it shows.
TEST_F(GameWindowTest, EveryLocationNameFitsItsBandInEachLanguage) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    AnnClicks("Main menu/Main/LobbyButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Lobby"); }));
    const float scale =
        engine::FindUiObject(_ann->App(), "Global menu")->GetComponent<engine::Canvas>()->ScaleFactor();
    const std::pair<engine::SystemLanguage, const char*> languages[] = {
        {engine::SystemLanguage::English, "en"},
        {engine::SystemLanguage::Russian, "ru"},
        {engine::SystemLanguage::Portuguese, "pt"}};
    std::vector<std::string> shown;
    for (const auto& [language, code] : languages) {
        game::LocalizationManager::Of(_ann->App()).SetLanguageChoice(language);
        KeepScreenshot(Capture(), ("lobby-" + std::string(code) + ".png").c_str());
        for (int id = 1; id <= 8; ++id) {
            const std::string path = "Global menu/Lobby/Locations/Location " + std::to_string(id) + "/Name";
            const auto* name = engine::FindUiObject(_ann->App(), path.c_str())->GetComponent<engine::Text>();
            const engine::Rect band = RectOf(path);
            const engine::Rect back = RectOf(path.substr(0, path.size() - 4) + "NameBackground");
            EXPECT_TRUE(band.position.x >= back.position.x && band.Max().x <= back.Max().x &&
                        band.position.y >= back.position.y && band.Max().y <= back.Max().y)
                << path << " stands on its band";
            const std::vector<TextLine> lines = LayOutDrawnText(_loop->Faces(), *name, scale, band.size.x);
            ASSERT_FALSE(lines.empty()) << path << " in " << code;
            float height = 0;
            for (const TextLine& line : lines) {
                EXPECT_LE(line.width, band.size.x) << name->text << " is wider than its band";
                height += line.height;
            }
            EXPECT_LE(height, band.size.y)
                << name->text << " (" << lines.size() << " lines) is taller than its band";
            shown.push_back(name->text);
        }
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Космическая станция"), shown.end())
        << "the names follow the language chosen while the lobby shows";
}

TEST_F(GameWindowTest, ALocationWithTwoPlayersShowsTheOtherPlayersAvatar) {
    for (game::testing::HarnessClient* c : {_ann, _bob}) {
        ASSERT_TRUE(FramesUntil([&] {
            auto* net = game::NetworkManager::Instance(c->App());
            return net != nullptr && net->IsConnectedAndReady();
        })) << c->name
            << " connects";
        game::NetworkManager::Instance(c->App())->JoinOrCreateLocation(1);
        ASSERT_TRUE(FramesUntil([&] { return c->App().ActiveSceneIndex() == 1; })) << c->name << " enters";
    }
    ASSERT_TRUE(FramesUntil([&] { return _ann->App().FindObjectsOfType<game::PlayerManager>().size() == 2; }))
        << "Ann's client shows both avatars";
    // Bob walks into Ann's view; his client moves his avatar and the room carries it to Ann's.
    auto* annAvatar = game::Linker::Instance(_ann->App())->Player<game::PlayerManager>();
    auto* bobAvatar = game::Linker::Instance(_bob->App())->Player<game::PlayerManager>();
    auto* annCamera = _ann->App().FindObjectOfType<engine::Camera>();
    ASSERT_TRUE(annAvatar && bobAvatar && annCamera);
    const engine::Transform& view = annCamera->GetTransform();
    const glm::vec3 ahead = glm::normalize(glm::vec3(view.Forward().x, 0.0f, view.Forward().z));
    glm::vec3 front =
        view.Position() + ahead * 7.0f + glm::normalize(glm::vec3(view.Right().x, 0, view.Right().z)) * 1.5f;
    front.y = annAvatar->GetTransform().Position().y;
    FramesUntil(
        [&] {
            bobAvatar->GetTransform().SetPosition(front);
            return false;
        },
        90);
    const Image shot = Capture();
    KeepScreenshot(shot, "location-two-players.png");
    EXPECT_TRUE(_loop->LastView().fromScene) << "seen from the location's camera";
    EXPECT_GT(_loop->Scene().DrawnMeshCount(), 2u);

    // Bob's body, where Ann's camera shows it, has Bob's colour, not the sky's or the floor's.
    game::PlayerManager* bob = nullptr;
    for (game::PlayerManager* avatar : _ann->App().FindObjectsOfType<game::PlayerManager>()) {
        if (avatar != game::Linker::Instance(_ann->App())->Player<game::PlayerManager>()) {
            bob = avatar;
        }
    }
    ASSERT_NE(bob, nullptr);
    std::vector<engine::MeshRenderer*> bodies;
    bob->Object().GetComponentsInChildren(bodies);
    ASSERT_FALSE(bodies.empty());
    const engine::MeshRenderer& body = *bodies.front();
    // A skinned body stands on its origin: look a metre up, at the chest (or the back).
    const glm::vec3 centre = body.GetTransform().TransformPoint(body.offset + glm::vec3(0, 1.0f, 0));
    const glm::vec2 size(static_cast<float>(shot.width), static_cast<float>(shot.height));
    const auto at = _loop->LastView().WorldToScreen(centre, size);
    ASSERT_TRUE(at) << "Bob stands in front of Ann's camera";
    ASSERT_TRUE(at->x >= 0 && at->y >= 0 && at->x < size.x && at->y < size.y) << "Bob is on Ann's screen";
    const glm::u8vec4 pixel = shot.At(static_cast<int>(at->x), static_cast<int>(at->y));
    // The same place of the screen once Bob has walked far off shows the scenery behind him.
    FramesUntil(
        [&] {
            bobAvatar->GetTransform().SetPosition(front + ahead * 60.0f);
            return false;
        },
        90);
    const glm::u8vec4 behind = Capture().At(static_cast<int>(at->x), static_cast<int>(at->y));
    int difference = 0;
    for (int c = 0; c < 3; ++c) {
        difference += std::abs(static_cast<int>(pixel[c]) - static_cast<int>(behind[c]));
    }
    EXPECT_GT(difference, 60) << "Bob's body, not the scenery, where his chest projects";
}

// The location's plain notice card dims the location behind it, like every other card, and its Close
// button still hides it.
TEST_F(GameWindowTest, TheNoticeCardDimsTheLocationAndClosesWithItsButton) {
    ASSERT_TRUE(
        FramesUntil([&] { return game::NetworkManager::Instance(_ann->App())->IsConnectedAndReady(); }));
    game::NetworkManager::Instance(_ann->App())->JoinOrCreateLocation(1);
    ASSERT_TRUE(
        FramesUntil([&] { return game::Linker::Instance(_ann->App())->Player<game::PlayerManager>(); }));
    const glm::ivec2 scenery(1000, 450);  // right of the card, clear of the heads-up buttons
    const auto brightness = [&](const Image& shot) {
        const glm::vec2 pixel = glm::vec2(scenery) * _window->PixelsPerPoint();
        const glm::u8vec4 p = shot.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        return p.r + p.g + p.b;
    };
    const int open = brightness(Capture());

    game::GameManager::Instance(_ann->App())->ShowMenuPanel(true);
    Frame();
    const int dimmed = brightness(Capture());
    EXPECT_LT(dimmed * 2, open) << "the location behind the card is dimmed";
    EXPECT_FALSE(VisiblePoint(_ann->App(), *engine::FindUiObject(_ann->App(), "Game menu/Game/ExitButton")))
        << "the heads-up buttons wait behind the card";

    AnnClicks("Game menu/Menu/CloseButton");
    EXPECT_FALSE(Active(_ann->App(), "Game menu/Menu"));
    EXPECT_TRUE(VisiblePoint(_ann->App(), *engine::FindUiObject(_ann->App(), "Game menu/Game/ExitButton")));
}

// The park's pond flows: seen from above, its textured surface shows other pixels a second later,
// while the stones around it stay as they were.
TEST_F(GameWindowTest, ThePondsWaterMovesBetweenTwoFrames) {
    ASSERT_TRUE(
        FramesUntil([&] { return game::NetworkManager::Instance(_ann->App())->IsConnectedAndReady(); }));
    game::NetworkManager::Instance(_ann->App())->JoinOrCreateLocation(1);
    ASSERT_TRUE(FramesUntil([&] { return _ann->App().ActiveSceneIndex() == 1; }));
    engine::GameObject* pond = _ann->App().Find("Pond");
    auto* camera = _ann->App().FindObjectOfType<engine::Camera>();
    ASSERT_TRUE(pond && camera);
    // The camera is held straight above the pond: its own followers are switched off.
    for (const auto& component : camera->Object().Components()) {
        if (component.get() != camera) {
            component->SetEnabled(false);
        }
    }
    const glm::vec3 centre = pond->GetTransform().Position();
    camera->GetTransform().SetPositionAndRotation(centre + glm::vec3(0, 5.0f, 0),
                                                  engine::EulerDegrees(90, 0, 0));
    Frame();
    const Image before = Capture();
    KeepScreenshot(before, "park-pond.png");
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    const Image after = Capture();
    const glm::vec2 size(static_cast<float>(before.width), static_cast<float>(before.height));
    const auto changeAround = [&](const glm::vec3& world) {
        const auto at = _loop->LastView().WorldToScreen(world, size);
        EXPECT_TRUE(at);
        long change = 0;
        for (int dy = -10; dy <= 10; ++dy) {
            for (int dx = -10; dx <= 10; ++dx) {
                const int x = static_cast<int>(at->x) + dx;
                const int y = static_cast<int>(at->y) + dy;
                for (int c = 0; c < 3; ++c) {
                    change += std::abs(before.At(x, y)[c] - after.At(x, y)[c]);
                }
            }
        }
        return change / (21 * 21);
    };
    const glm::u8vec4 water = after.At(after.width / 2, after.height / 2);
    EXPECT_GT(water.b, water.r) << "the middle of the screen shows the pond's water";
    EXPECT_GT(changeAround(centre + glm::vec3(1.0f, 0, 0)), 10) << "the water moved";
    EXPECT_LT(changeAround(centre + glm::vec3(3.05f, 0.1f, 0)), 3) << "a stone of the rim did not";
}

// The debug builds' test walker, reached by its key: T puts it before the avatar, where the window
// shows it, and W walks it away while the avatar stands.
TEST_F(GameWindowTest, TheTestWalkerComesWithTAndWalksWithW) {
    if constexpr (!game::DebugKeysEnabled) {
        GTEST_SKIP() << "release builds have no test controls";
    }
    ASSERT_TRUE(
        FramesUntil([&] { return game::NetworkManager::Instance(_ann->App())->IsConnectedAndReady(); }));
    game::NetworkManager::Instance(_ann->App())->JoinOrCreateLocation(1);
    ASSERT_TRUE(
        FramesUntil([&] { return game::Linker::Instance(_ann->App())->PlayerTransform() != nullptr; }));
    FramesUntil([] { return false; }, 60);  // the avatar lands
    const auto key = [&](SDL_Scancode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
        Frame();
    };
    key(SDL_SCANCODE_T, true);
    key(SDL_SCANCODE_T, false);
    engine::GameObject* walker = _ann->App().Find("Test walker");
    ASSERT_NE(walker, nullptr) << "T brings the walker";
    FramesUntil([] { return false; }, 30);
    const Image shot = Capture();
    KeepScreenshot(shot, "debug-test-walker.png");
    const glm::vec2 size(static_cast<float>(shot.width), static_cast<float>(shot.height));
    // Its top, over the avatar's head from the camera behind her.
    const auto at =
        _loop->LastView().WorldToScreen(walker->GetTransform().Position() + glm::vec3(0, 0.85f, 0), size);
    ASSERT_TRUE(at);
    const glm::u8vec4 pixel = shot.At(static_cast<int>(at->x), static_cast<int>(at->y));
    EXPECT_GT(pixel.r, pixel.b + 60) << "the orange walker shows where it stands";

    const glm::vec3 avatar = game::Linker::Instance(_ann->App())->PlayerTransform()->Position();
    const glm::vec3 from = walker->GetTransform().Position();
    key(SDL_SCANCODE_W, true);
    FramesUntil([] { return false; }, 30);
    key(SDL_SCANCODE_W, false);
    EXPECT_GT(glm::distance(walker->GetTransform().Position(), from), 2.0f) << "W walks the walker";
    EXPECT_LT(glm::distance(game::Linker::Instance(_ann->App())->PlayerTransform()->Position(), avatar),
              0.05f)
        << "and not the avatar";
}

// The link drops under Ann in a location: the notice says so with the attempt and a way out, her
// avatar stays, and once the link is back she plays on in the same room.
TEST_F(GameWindowTest, ALostConnectionShowsTheReconnectingNoticeOverTheLocation) {
    for (game::testing::HarnessClient* c : {_ann, _bob}) {
        ASSERT_TRUE(
            FramesUntil([&] { return game::NetworkManager::Instance(c->App())->IsConnectedAndReady(); }));
        game::NetworkManager::Instance(c->App())->JoinOrCreateLocation(1);
        ASSERT_TRUE(FramesUntil([&] { return c->App().ActiveSceneIndex() == 1; })) << c->name << " enters";
    }
    ASSERT_TRUE(
        FramesUntil([&] { return _ann->App().FindObjectsOfType<game::PlayerManager>().size() == 2; }));
    _ann->cutOff = true;
    _harness.DropLink(*_ann);
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/ConnectionNotice/Window"); }, 60));
    FramesUntil([] { return false; }, 30);
    const Image shot = Capture();
    ExpectDrawn(shot, "Global menu/ConnectionNotice/Window/MenuButton");
    EXPECT_NE(game::Linker::Instance(_ann->App())->Player<game::PlayerManager>(), nullptr)
        << "her avatar stays";
    KeepScreenshot(shot, "connection-reconnecting.png");
    const engine::Rect notice = RectOf("Global menu/ConnectionNotice/Window");
    for (const char* button :
         {"ExitButton", "LobbyButton", "SettingsButton", "SocialButtons/EmojiButton",
          "SocialButtons/AnimButton", "SocialButtons/PlayersButton", "SocialButtons/FriendsButton"}) {
        EXPECT_FALSE(testsupport::Overlap(notice, RectOf(std::string("Game menu/Game/") + button)))
            << "the notice covers " << button;
    }

    _ann->cutOff = false;
    ASSERT_TRUE(
        FramesUntil([&] { return !Active(_ann->App(), "Global menu/ConnectionNotice/Window"); }, 300));
    EXPECT_TRUE(game::NetworkManager::Instance(_ann->App())->InRoom());
}

// A relay that does not answer at the start: the notice names the server and the cause, counts down
// to the next try and offers Retry, which connects once the relay answers.
TEST_F(GameWindowTest, ARelayThatCannotBeReachedShowsRetryAndACountdown) {
    ASSERT_TRUE(FramesUntil([&] { return _ann->transport && _ann->transport->Link() != 0; }, 10));
    _ann->cutOff = true;
    _harness.DropLink(*_ann);
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/ConnectionNotice/Window"); }, 60));
    const Image shot = Capture();
    ExpectDrawn(shot, "Global menu/ConnectionNotice/Window/RetryButton");
    auto* message = engine::FindUiObject(_ann->App(), "Global menu/ConnectionNotice/Window/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<engine::Text>()->text,
              "Cannot reach the server at relay.example:5055: the server does not answer");
    KeepScreenshot(shot, "connection-cannot-reach.png");

    _ann->cutOff = false;
    AnnClicks("Global menu/ConnectionNotice/Window/RetryButton");
    ASSERT_TRUE(
        FramesUntil([&] { return game::NetworkManager::Instance(_ann->App())->IsConnectedAndReady(); }));
    ASSERT_TRUE(FramesUntil([&] { return !Active(_ann->App(), "Global menu/ConnectionNotice/Window"); }, 10));
}

// The cinema as a player goes through it: the booth's offer, the ticket bought by a click, the force
// field passed with it, and a seat in the hall before the changing screen.
TEST_F(GameWindowTest, TheCinemaVisitBuysATicketPassesTheForceFieldAndSitsBeforeTheScreen) {
    ASSERT_TRUE(FramesUntil([&] {
        auto* net = game::NetworkManager::Instance(_ann->App());
        return net != nullptr && net->IsConnectedAndReady();
    }));
    constexpr int Cinema = 9;
    game::NetworkManager::Instance(_ann->App())->JoinOrCreateLocation(Cinema);
    ASSERT_TRUE(FramesUntil([&] {
        return _ann->App().ActiveSceneIndex() == Cinema &&
               game::Linker::Instance(_ann->App())->Player<game::PlayerManager>() != nullptr;
    }));
    auto* avatar = game::Linker::Instance(_ann->App())->Player<game::PlayerManager>();
    const auto standAt = [&](const char* place, glm::vec3 offset) {
        engine::GameObject* object = engine::FindUiObject(_ann->App(), place);
        ASSERT_NE(object, nullptr) << place;
        const glm::vec3 point = object->GetTransform().Position() + offset + glm::vec3(0, 0.1f, 0);
        FramesUntil(
            [&] {
                avatar->GetTransform().SetPosition(point);
                return false;
            },
            30);
    };

    standAt("Ticket booth", glm::vec3(0.0f));
    ASSERT_TRUE(Active(_ann->App(), "Game menu/CinemaShop")) << "the booth offers a ticket";
    FramesUntil([] { return false; }, 30);
    const Image booth = Capture();
    KeepScreenshot(booth, "cinema-booth.png");
    ExpectDrawn(booth, "Game menu/CinemaShop/BuyButton");
    AnnClicks("Game menu/CinemaShop/BuyButton");
    ASSERT_FALSE(Active(_ann->App(), "Game menu/CinemaShop")) << "bought: the offer closes";

    standAt("Force field", glm::vec3(0, 0, -1.0f));
    ASSERT_TRUE(Active(_ann->App(), "Game menu/CinemaForceField")) << "the ticket opens the way";
    KeepScreenshot(Capture(), "cinema-force-field.png");
    AnnClicks("Game menu/CinemaForceField/AcceptButton");
    EXPECT_FALSE(Active(_ann->App(), "Force field/View")) << "the field is off for Ann";

    standAt("Cinema hall/Chairs/Chair15", glm::vec3(0.0f));
    ASSERT_TRUE(Active(_ann->App(), "Game menu/Game/ActionButton")) << "the chair is offered";
    AnnClicks("Game menu/Game/ActionButton");
    ASSERT_TRUE(FramesUntil([&] { return avatar->IsSeating(); }, 60));
    FramesUntil([] { return false; }, 60);
    const Image hall = Capture();
    KeepScreenshot(hall, "cinema-hall.png");
    EXPECT_TRUE(Active(_ann->App(), "Game menu/Game/ExpBoostButton")) << "a seated player is offered boosts";
    ExpectDrawn(hall, "Game menu/Game/ExpBoostButton");
}

// The voice controls of the settings as a player reaches them: the microphone picker steps to the
// next microphone, and the diagnostic line says what the recorder does.
TEST_F(GameWindowTest, TheSettingsPickTheMicrophoneByWindowClicks) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    AnnClicks("Main menu/Main/SettingsButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Settings"); }));
    auto caption = [&] {
        return engine::FindWidget<engine::Text>(_ann->App(), "Global menu/Settings/MicrophoneButton/Caption")
            ->text;
    };
    EXPECT_EQ(caption(), "Microphone: Generated voice") << "no device here: a generated voice speaks";
    AnnClicks("Global menu/Settings/MicrophoneButton");
    EXPECT_EQ(_ann->App().Prefs().GetString("VoiceMicrophone"), "generated") << "the choice is kept";
    const Image settings = Capture();
    ExpectDrawn(settings, "Global menu/Settings/RestartVoiceButton");
    EXPECT_NE(engine::FindWidget<engine::Text>(_ann->App(), "Global menu/Settings/VoiceDebug")
                  ->text.find("IsRecording: True"),
              std::string::npos);
    KeepScreenshot(settings, "settings-voice.png");
}

// The shop as a player meets it: the characters' tab over the menu scene, a character bought with
// the money at hand and applied, each step a click through the window.
TEST_F(GameWindowTest, TheShopBuysAndAppliesACharacterByWindowClicks) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    game::PlayerData::Of(_ann->App()).SetMoney(1000);
    AnnClicks("Main menu/Main/ShopButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Shop"); }));
    FramesUntil([] { return false; }, 120);  // the camera glides to the shop view
    AnnClicks("Main menu/Shop/Characters/ForSale/Grid/Item1");
    ASSERT_TRUE(Active(_ann->App(), "Main menu/Shop/BuyBlock"));
    const Image shop = Capture();
    ExpectDrawn(shop, "Main menu/Shop/BuyBlock/BuyButton");
    KeepScreenshot(shop, "shop.png");
    AnnClicks("Main menu/Shop/BuyBlock/BuyButton");
    ASSERT_TRUE(Active(_ann->App(), "Main menu/Shop/ApplyBlock")) << "the bought character can be applied";
    const int bought =
        engine::FindWidget<game::ShopOwnItem>(_ann->App(), "Main menu/Shop/Characters/Owned/Row/Own1")
            ->Data()
            .Id;
    AnnClicks("Main menu/Shop/ApplyBlock/ApplyButton");
    EXPECT_EQ(game::PlayerData::Of(_ann->App()).CharacterIndex(), bought);
    KeepScreenshot(Capture(), "shop-applied.png");
    AnnClicks("Main menu/Shop/CloseButton");
    EXPECT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Main"); }));
}

// A lootbox in the park as a player meets it: the box, the action button and the dialog, whose "Take"
// stores the box for the main menu.
TEST_F(GameWindowTest, ALootboxInALocationIsTakenThroughItsDialogByWindowClicks) {
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Privacy"); }));
    AnnClicks("Main menu/Privacy/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Profile"); }));
    AnnClicks("Main menu/Profile/Buttons/ApplyButton");
    ASSERT_TRUE(FramesUntil([&] {
        auto* net = game::NetworkManager::Instance(_ann->App());
        return net != nullptr && net->IsConnectedAndReady();
    }));
    game::NetworkManager::Instance(_ann->App())->JoinOrCreateLocation(1);
    ASSERT_TRUE(FramesUntil([&] {
        return _ann->App().ActiveSceneIndex() == 1 &&
               game::Linker::Instance(_ann->App())->Player<game::PlayerManager>();
    }));
    auto* menu = game::GameManager::Instance(_ann->App());
    ASSERT_TRUE(FramesUntil([&] { return menu->GetLootboxSpawner()->GetLootbox() != nullptr; }, 60 * 7));
    const engine::Transform& box = menu->GetLootboxSpawner()->GetLootbox()->GetTransform();
    auto& avatar = game::Linker::Instance(_ann->App())->Player<game::PlayerManager>()->GetTransform();
    avatar.SetPosition(box.Position() - box.Forward() * 0.9f + glm::vec3(0, 0.1f, 0));
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Game menu/Game/ActionButton"); }, 120));
    AnnClicks("Game menu/Game/ActionButton");
    ASSERT_TRUE(Active(_ann->App(), "Game menu/LootboxDialog"));
    KeepScreenshot(Capture(), "economy-location-lootbox.png");
    AnnClicks("Game menu/LootboxDialog/TakeButton");
    EXPECT_EQ(game::PlayerData::Of(_ann->App()).Lootboxes(), 1);
    EXPECT_FALSE(Active(_ann->App(), "Game menu/LootboxDialog"));
}

// A stored lootbox opened in the main menu: the boxes in the menu scene, the video, the roulette's
// strip under its marker and the prize, each step a click through the window.
TEST_F(GameWindowTest, AStoredLootboxOpensThroughTheRouletteByWindowClicks) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    game::PlayerData::Of(_ann->App()).SetLootboxes(3);
    AnnClicks("Main menu/Main/LootboxButton");
    FramesUntil([] { return false; }, 150);  // the camera glides to the boxes
    KeepScreenshot(Capture(), "lootbox.png");
    AnnClicks("Main menu/Lootbox/OpenSpace/OpenButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "AdsManager/Screen/CloseButton"); }, 60 * 30));
    AnnClicks("AdsManager/Screen/CloseButton");
    ASSERT_TRUE(
        FramesUntil([&] { return Active(_ann->App(), "Global menu/Roulette/LaunchSpace/LaunchButton"); }));
    KeepScreenshot(Capture(), "roulette.png");
    AnnClicks("Global menu/Roulette/LaunchSpace/LaunchButton");
    FramesUntil([] { return false; }, 60);
    KeepScreenshot(Capture(), "roulette-spin.png");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Roulette/PrizePanel/TakeButton"); },
                            60 * 8));
    KeepScreenshot(Capture(), "roulette-prize.png");
    AnnClicks("Global menu/Roulette/PrizePanel/TakeButton");
    EXPECT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Main menu/Main"); }));
    EXPECT_EQ(game::PlayerData::Of(_ann->App()).Lootboxes(), 2);
}

// The services as a player meets them: advertisements are short here, so a test can sit one out.
class ServicesWindowTest : public GameWindowTest {
protected:
    ServicesWindowTest() { _annSetup.services.ads.adSeconds = 1.0f; }

    int Money() { return game::PlayerData::Of(_ann->App()).Money(); }
};

TEST_F(ServicesWindowTest, AnAdvertisementForMoreMoneyPlaysThenItsCloseControlPays) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    const int before = Money();
    AnnClicks("Main menu/Main/ValuesBlock/AddMoneyButton");
    ASSERT_TRUE(Active(_ann->App(), "Global menu/AddMoney")) << "the offer of a video for money";
    AnnClicks("Global menu/AddMoney/WatchButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "AdsManager/Screen"); }, 120));
    const Image playing = Capture();
    ExpectDrawn(playing, "AdsManager/Screen/Poster");
    KeepScreenshot(playing, "advertisement.png");
    EXPECT_FALSE(Active(_ann->App(), "AdsManager/Screen/CloseButton")) << "no way out before the countdown";
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "AdsManager/Screen/CloseButton"); }, 180));
    AnnClicks("AdsManager/Screen/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Money() > before; }, 120)) << "the watched video pays";
    EXPECT_FALSE(Active(_ann->App(), "AdsManager/Screen"));
    EXPECT_FALSE(Active(_ann->App(), "Global menu/AddMoney")) << "the offer closes once paid";
    FramesUntil([] { return false; }, 20);
    KeepScreenshot(Capture(), "advertisement-paid.png");
}

// A link the machine cannot open: a card gives the address to type into a browser and leads back.
TEST_F(ServicesWindowTest, ALinkThatCannotOpenShowsItsAddressOnACardWithAWayBack) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    _ann->device->openUrlResult = false;
    AnnClicks("Main menu/Main/SettingsButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Settings"); }));
    AnnClicks("Global menu/Settings/CommunityButton");
    ASSERT_TRUE(Active(_ann->App(), "Global menu/LinkNotice/Window"));
    const Image shot = Capture();
    ExpectDrawn(shot, "Global menu/LinkNotice/Window/Card");
    KeepScreenshot(shot, "link-not-opened.png");
    AnnClicks("Global menu/LinkNotice/Window/BackButton");
    EXPECT_FALSE(Active(_ann->App(), "Global menu/LinkNotice/Window"));
    EXPECT_TRUE(Active(_ann->App(), "Global menu/Settings")) << "back where the player clicked";
}

// A location above the player's level: the card says where experience comes from, and closes.
TEST_F(ServicesWindowTest, TheNoLevelCardSaysWhereExperienceComesFrom) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    AnnClicks("Main menu/Main/LobbyButton");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Lobby"); }));
    AnnClicks("Global menu/Lobby/Locations/Location 3/BuyButton");  // needs level 1
    ASSERT_TRUE(Active(_ann->App(), "Global menu/NoLevel"));
    const Image shot = Capture();
    ExpectDrawn(shot, "Global menu/NoLevel/Window");
    KeepScreenshot(shot, "no-level.png");
    AnnClicks("Global menu/NoLevel/CloseButton");
    EXPECT_FALSE(Active(_ann->App(), "Global menu/NoLevel"));
}

// No video and no interstitial to be had: the cross-promotion banner stands in and its close pays.
class PromoWindowTest : public ServicesWindowTest {
protected:
    PromoWindowTest() {
        const auto picture =
            engine::ReadWholeFile(std::filesystem::path(GAME_SOURCE_DIR) / "packaging/socialgame.png");
        _pictures.Server().Get(
            "/promo.png", [bytes = picture.value_or("")](const httplib::Request&, httplib::Response& res) {
                res.set_content(bytes, "image/png");
            });
        _pictures.Start();
        _annSetup.services.ads.rewardedAvailable = false;
        _annSetup.services.ads.interstitialFill = false;
        _annSetup.services.promo = {"https://store.example/other-game", _pictures.Url("/promo.png"),
                                    _pictures.Url("/promo.png")};
    }
    testsupport::LoopbackHttpServer _pictures;
};

TEST_F(PromoWindowTest, TheBannerStandsInForAMissingVideoAndItsCloseControlPays) {
    ASSERT_NO_FATAL_FAILURE(ToTheStartPanel());
    const int before = Money();
    AnnClicks("Main menu/Main/ValuesBlock/AddMoneyButton");
    // The picture downloads in the background once the remote settings are in; a request before
    // that shows nothing, as for a player on a slow network, who presses again a moment later.
    for (int tries = 0; tries < 10 && !Active(_ann->App(), "Global menu/Promo/Panel"); ++tries) {
        AnnClicks("Global menu/AddMoney/WatchButton");
        FramesUntil([&] { return Active(_ann->App(), "Global menu/Promo/Panel"); }, 30);
    }
    ASSERT_TRUE(Active(_ann->App(), "Global menu/Promo/Panel"));
    FramesUntil([] { return false; }, 10);
    const Image banner = Capture();
    KeepScreenshot(banner, "promo-banner.png");
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Global menu/Promo/Panel/CloseButton"); }, 240))
        << "the close control shows after three seconds";
    AnnClicks("Global menu/Promo/Panel/CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Money() > before; }, 120)) << "closing the banner pays";
}

// The first level-up: the new-level panel, then, once it is closed, the rate-us prompt.
TEST_F(ServicesWindowTest, TheRatePromptFollowsTheNewLevelPanelOfLevelOne) {
    ASSERT_TRUE(FramesUntil([&] {
        auto* net = game::NetworkManager::Instance(_ann->App());
        return net != nullptr && net->IsConnectedAndReady();
    }));
    game::NetworkManager::Instance(_ann->App())->JoinOrCreateLocation(1);
    ASSERT_TRUE(FramesUntil([&] {
        return _ann->App().ActiveSceneIndex() == 1 &&
               game::Linker::Instance(_ann->App())->Player<game::PlayerManager>() != nullptr;
    }));
    game::PlayerData::Of(_ann->App()).SetLevel(1);
    ASSERT_TRUE(FramesUntil([&] { return Active(_ann->App(), "Game menu/NewLevel"); }, 300));
    FramesUntil([] { return false; }, 10);
    KeepScreenshot(Capture(), "new-level-1.png");
    AnnClicks("Game menu/NewLevel/CloseButton");
    ASSERT_TRUE(Active(_ann->App(), "Game menu/Rate")) << "the rate-us prompt follows";
    FramesUntil([] { return false; }, 45);  // the stars light up in turn
    KeepScreenshot(Capture(), "rate-us.png");
    AnnClicks("Game menu/Rate/Stars/Star5");
    ASSERT_TRUE(Active(_ann->App(), "Game menu/Rate/RateButton"));
    AnnClicks("Game menu/Rate/RateButton");
    EXPECT_FALSE(Active(_ann->App(), "Game menu/Rate"));
    EXPECT_FALSE(_ann->device->lastOpenedUrl.empty()) << "five stars open the store page";
}

}  // namespace
}  // namespace frontend
