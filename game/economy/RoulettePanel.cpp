/*
 * Runs the roulette: the slots get their prizes at random before the spin, and the slot under the
 * line when the strip stops decides the win. Show fills the strip, Launch spends a box and starts
 * the motion, Update slows it to a halt, and a short routine then opens the prize panel, where
 * TakePrize pays out. Two members carry the state between these steps: _isLaunched while the strip
 * moves, and currentPrize from the stop until the prize is taken. Close is refused during both.
 */
#include "game/economy/RoulettePanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/LootboxManager.h"
#include "game/economy/RouletteSlot.h"
#include "game/services/SoundManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiLinks.h"
#include "game/world/CamPositionController.h"

namespace game {
namespace {

std::vector<Prize> ReadPrizes(const nlohmann::json& groups, engine::Log& log) {
    std::vector<Prize> prizes;
    for (const nlohmann::json& group : groups) {
        Prize prize;
        prize.name = group.value("name", std::string());
        prize.minChance = group.value("minChance", 0);
        // Without "maxChance" the range ends at -1, below any roll, so such a group is never drawn
        // unless its bounds are authored.
        prize.maxChance = group.value("maxChance", -1);
        for (const nlohmann::json& item : group.value("items", nlohmann::json::array())) {
            if (auto prizeItem = PrizeItem::FromJson(item)) {
                prize.items.push_back(std::move(prizeItem));
            } else {
                // Only the unreadable item is dropped; the group stays with its other items and
                // its full range of rolls.
                log.Error("Prize group " + prize.name + " has an unreadable item " + item.dump() + ".");
            }
        }
        prizes.push_back(std::move(prize));
    }
    return prizes;
}

// Kept as authored: the groups are read into prizes when the panel first wakes.
nlohmann::json ReadPrizeGroups(const nlohmann::json& value) {
    // Checked while the properties are read, so a wrong type is reported there and ReadPrizes can
    // count on a list.
    if (!value.is_array()) {
        throw std::invalid_argument("must be a list of prize groups");
    }
    return value;
}

}  // namespace

void RoulettePanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"slotTemplate", _slotTemplate},
                               {"itemsAmount", _itemsAmount, engine::RaisedTo(0)},
                               {"itemsHolder", _itemsHolderPath},
                               {"launchButton", _launchButtonPath},
                               {"launchSpace", _launchSpacePath},
                               {"inititalScrollSpeed", _inititalScrollSpeed},
                               {"minVelocity", _minVelocity},
                               {"maxVelocity", _maxVelocuty},
                               {"line", _linePath},
                               {"prizePanel", _prizePanelPath},
                               {"prizeImage", _prizeImagePath},
                               {"amountText", _amountTextPath},
                               {"takeButton", _takeButtonPath},
                               {"closeButton", _closeButtonPath},
                               {"prizes", _prizesJson, ReadPrizeGroups}});
}

void RoulettePanel::Awake() {
    PanelBase::Awake();
    prizes = ReadPrizes(_prizesJson, App().GetLog());
    _itemsHolder = FindLinkedComponent<engine::RectTransform>(*this, _itemsHolderPath);
    if (_itemsHolder) {
        // Taken before any spin has moved the strip; SpawnItems returns the holder to this
        // position at every opening.
        _startHolderPos = _itemsHolder->anchoredPosition;
    }
    _launchBtn = FindLinked(*this, _launchButtonPath);
    _launchSpace = FindLinked(*this, _launchSpacePath);
    _line = FindLinkedComponent<engine::RectTransform>(*this, _linePath);
    _prizePanel = FindLinked(*this, _prizePanelPath);
    _prizeImg = FindLinkedComponent<engine::Image>(*this, _prizeImagePath);
    _amountTxt = FindLinkedComponent<engine::Text>(*this, _amountTextPath);
    _closeBtn = FindLinked(*this, _closeButtonPath);
    BindButton(*this, _launchButtonPath, [this] { Launch(); });
    BindButton(*this, _takeButtonPath, [this] { TakePrize(); });
    if (_closeBtn) {
        BindButton(*this, _closeButtonPath, [this] { Close(); });
    }
}

void RoulettePanel::Show() {
    PanelBase::Show();
    // Prizes are drawn afresh at each opening, so what the strip shows before the launch is what
    // can be won.
    SpawnItems();
    SetShown(_launchBtn.Get(), true);
    SetShown(_launchSpace.Get(), true);
    SetShown(_closeBtn.Get(), true);
    SetShown(_prizePanel.Get(), false);
}

void RoulettePanel::SpawnItems() {
    if (!_itemsHolder) {
        return;
    }
    _itemsHolder->anchoredPosition = _startHolderPos;
    // Slots are created at the first opening only and reused afterwards, when they get new prizes
    // and lose the marks of the last spin.
    if (slots.empty()) {
        for (int i = 0; i < _itemsAmount; ++i) {
            engine::GameObject* object =
                App().Instantiate(_slotTemplate, {}, {}, &_itemsHolder->GetTransform());
            auto* slot = object ? object->GetComponent<RouletteSlot>() : nullptr;
            // A template that is missing or has no RouletteSlot adds nothing to the list, so the
            // strip may hold fewer than _itemsAmount slots.
            if (!slot) {
                continue;
            }
            slots.push_back(slot);
            RandomizePrizeType(*slot);
        }
        return;
    }
    for (RouletteSlot* slot : slots) {
        RandomizePrizeType(*slot);
        slot->Reset();
        slot->Deselect();
    }
}

const Prize* RoulettePanel::GroupFor(const std::vector<Prize>& prizes, int roll) {
    const auto group = std::find_if(prizes.begin(), prizes.end(), [roll](const Prize& prize) {
        // Both bounds belong to the group, and the first match wins: with groups 0..49 and 40..99,
        // a roll of 45 falls to the first. The pointer returned leads into the given vector, so it
        // holds only while that vector is unchanged.
        return prize.minChance <= roll && roll <= prize.maxChance;
    });
    return group == prizes.end() ? nullptr : &*group;
}

void RoulettePanel::RandomizePrizeType(RouletteSlot& slot) {
    const Prize* group = GroupFor(prizes, App().Rng().Range(0, 100));
    std::shared_ptr<const PrizeItem> prize = group ? group->GetRandomPrizeItem(App()) : nullptr;
    // Null comes either from a roll that no group covers or from a group without items. The error
    // is logged and SetPrizeItem is not called.
    if (!prize) {
        App().GetLog().Error(NoPrizeError);
        return;
    }
    slot.SetPrizeItem(std::move(prize));
}

void RoulettePanel::Launch() {
    if (_isLaunched) {
        return;
    }
    PlayerData& profile = PlayerData::Of(App());
    // The box is spent at the launch, not when the prize is taken, and the count is held at zero
    // or above.
    profile.SetLootboxes(std::max(0, profile.Lootboxes() - 1));
    // _velocity is the braking, not the speed. Drawing it at random is what varies where the strip
    // stops, as the starting speed is the same each time.
    _velocity = App().Rng().Range(_minVelocity, _maxVelocuty);
    _scrollSpeed = _inititalScrollSpeed;
    SetShown(_launchBtn.Get(), false);
    SetShown(_launchSpace.Get(), false);
    SetShown(_closeBtn.Get(), false);
    _isLaunched = true;
}

void RoulettePanel::Update(float dt) {
    if (!_isLaunched || !_itemsHolder) {
        return;
    }
    // Braking goes by time: a speed of 20 with a _velocity of 5 reaches zero after about four
    // seconds. The clamp makes the final value exactly zero, which the comparison further down
    // relies on.
    _scrollSpeed = std::max(0.0f, _scrollSpeed - _velocity * dt);
    _itemsHolder->anchoredPosition.x -= _scrollSpeed;  // a step per frame, as the strip was tuned
    RouletteSlot* slot = SlotUnderLine();
    if (!slot) {
        return;
    }
    slot->MakeSound();
    if (_scrollSpeed == 0.0f) {
        slot->Select();
        _isLaunched = false;
        // Set at once rather than with the prize panel, so that Close is still refused during the
        // wait, when _isLaunched is already false.
        currentPrize = slot->Item();
        StartRoutine(ShowPrizeRoutine(currentPrize));
        // The routine waits before it calls ShowPrize, so prevSlot is in place by the time its
        // highlight is removed there.
        prevSlot = slot;
    }
}

RouletteSlot* RoulettePanel::SlotUnderLine() const {
    if (!_line) {
        return nullptr;
    }
    const engine::Rect line = _line->CanvasRect();
    // Only the horizontal middle of the line counts; heights are not compared.
    const float x = line.position.x + line.size.x * 0.5f;
    for (RouletteSlot* slot : slots) {
        const auto* rect = slot->Object().GetComponent<engine::RectTransform>();
        if (!rect) {
            continue;
        }
        const engine::Rect area = rect->CanvasRect();
        // The left edge belongs to the slot and the right edge does not, so slots that touch never
        // both match: with 100..200 and 200..300, an x of 200 picks the second.
        if (area.position.x <= x && x < area.position.x + area.size.x) {
            return slot;
        }
    }
    return nullptr;
}

engine::Routine RoulettePanel::ShowPrizeRoutine(std::shared_ptr<const PrizeItem> prizeItem) {
    // The prize is a by-value parameter, so the coroutine's frame holds its own share of it
    // throughout the wait.
    co_await engine::WaitSeconds{1.0f};
    ShowPrize(std::move(prizeItem));
}

void RoulettePanel::ShowPrize(std::shared_ptr<const PrizeItem> prizeItem) {
    if (SoundManager* sounds = SoundManager::Instance(App())) {
        sounds->PlaySound(SoundManager::SoundName::WinGetItem);
    }
    if (prevSlot) {
        prevSlot->Deselect();
    }
    SetShown(_prizePanel.Get(), true);
    currentPrize = std::move(prizeItem);
    if (_prizeImg) {
        _prizeImg->sprite = currentPrize ? currentPrize->icon : std::string();
    }
    if (_amountTxt) {
        const bool countable = currentPrize && currentPrize->isCountable;
        // The amount's object is switched on its own, so a prize that is not countable shows its
        // picture without a number left from an earlier win.
        _amountTxt->Object().SetActive(countable);
        if (countable) {
            _amountTxt->text = std::to_string(currentPrize->value);
        }
    }
}

void RoulettePanel::TakePrize() {
    if (!currentPrize) {
        return;
    }
    currentPrize->TakePrize(App());
    // Cleared right after paying, so a second press finds nothing to take and Close is allowed
    // again.
    currentPrize = nullptr;
    SetShown(_prizePanel.Get(), false);
    // Only the offline case has the menu scene to restore: camera back, opened box away, main
    // panel up. The box views are refreshed last, and as Launch has already lowered the count,
    // they no longer include the box just used.
    if (!GlobalMenu::IsOnline(App())) {
        if (CamPositionController* camera = CamPositionController::Instance(App())) {
            camera->SetDefaultPosition();
        }
        LootboxManager* boxes = LootboxManager::Instance(App());
        if (boxes) {
            boxes->HideLootBox();
        }
        if (MenuManager* menu = MenuManager::Instance(App())) {
            menu->ShowMainPanel();
        }
        if (boxes) {
            boxes->CheckLootboxes();
        }
    }
    PanelBase::Hide();
}

void RoulettePanel::Close() {
    // Leaving now would abandon a prize for which a box has already been spent. Before the launch
    // nothing has been spent, so closing costs no box.
    if (_isLaunched || currentPrize) {
        return;
    }
    if (LootboxManager* boxes = LootboxManager::Instance(App()); boxes && !GlobalMenu::IsOnline(App())) {
        boxes->HideLootBox();
        boxes->CheckLootboxes();
    }
    PanelBase::Hide();
}

void RoulettePanel::SetShown(engine::GameObject* object, bool show) {
    // Callers pass links that may not have been found; a null object is skipped.
    if (object) {
        object->SetActive(show);
    }
}

}  // namespace game
