/*
 * Checks that each rise in money starts the coin effect anew and that a loss starts none. A change
 * is applied to the profile, then the harness steps frame by frame while the counter compares the
 * effects panel's children with those of the previous sample. Adding up the newcomers gives the
 * number of marks created, even when some have already gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MenuTestSteps.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"

namespace game {
namespace {

using namespace testing;

// Counts the coin marks that appear under the effects panel, frame by frame.
class MarkCounter {
public:
    explicit MarkCounter(HarnessClient& c) : _effects(engine::FindUiObject(c.App(), "Global menu/Effects")) {}

    // Only the previous sample is remembered, so this must run after every frame: a mark that came
    // and went between two samples would not be counted.
    int Sample() {
        int fresh = 0;
        std::vector<engine::Ref<engine::GameObject>> now;
        for (engine::Transform* child : _effects->GetTransform().Children()) {
            engine::GameObject* mark = &child->Owner();
            const bool known =
                std::any_of(_seen.begin(), _seen.end(), [&](const auto& r) { return r.Get() == mark; });
            fresh += known ? 0 : 1;
            now.emplace_back(mark);
        }
        _seen = std::move(now);
        return fresh;
    }
    std::size_t Flying() const { return _effects->GetTransform().Children().size(); }
    bool Found() const { return _effects != nullptr; }

private:
    engine::GameObject* _effects;
    std::vector<engine::Ref<engine::GameObject>> _seen;
};

TEST(GlobalMenu, EachMoneyRaiseRestartsTheCoinEffectFromItsFirstMark) {
    GameHarness h;
    auto& c = h.AddClient("c");
    h.Step();
    MarkCounter marks(c);
    ASSERT_TRUE(marks.Found());
    PlayerData& profile = PlayerData::Of(c.App());
    // The template's effect: 5 marks, 0.1 s apart, each flying 0.5 s.
    auto changeThenStep = [&](int change, int frames) {
        profile.SetMoney(profile.Money() + change);
        // Sampled before the first step, so a mark created within the money change itself counts
        // as well.
        int created = marks.Sample();
        for (int i = 0; i < frames; ++i) {
            h.Step();
            created += marks.Sample();
        }
        return created;
    };
    // At 60 frames a second, 15 frames last 0.25 s, which covers the marks at 0, 0.1 and 0.2 s.
    EXPECT_EQ(changeThenStep(10, 15), 3) << "cut off after 0.25 s";
    EXPECT_EQ(changeThenStep(10, 15), 3) << "started again, cut off again";
    // The fifth mark starts at 0.4 s and ends at 0.9 s, inside the 60 frames.
    EXPECT_EQ(changeThenStep(10, 60), 5) << "the last one plays whole";
    EXPECT_EQ(marks.Flying(), 0u) << "every mark ends after its half second";

    EXPECT_EQ(changeThenStep(-10, 60), 0) << "a loss plays nothing";
}

}  // namespace
}  // namespace game
