/*
 * Turns time into experience. Update advances _progress within the current cell; when the cell is
 * complete, SetPartsFilled redraws the row and writes the matching experience to PlayerData.
 * Completing the last cell levels the profile up, and its LevelChangedEvent brings control back
 * through OnLevelChanged to Restart, which rebuilds the bar from the profile. The profile thus
 * holds whole cells, while the part of a cell lives in _progress alone.
 */
#include "game/economy/ExperienceBar.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/core/PlayerData.h"
#include "game/economy/FillSliderAnimation.h"
#include "game/economy/StatusController.h"
#include "game/effects/CustomSlider.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void ExperienceBar::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"progressSlider", _progressSliderPath}, {"cells", _cellPaths}, {"cellFillTime", _cellFillTime}});
}

void ExperienceBar::Awake() {
    _progressSlider = FindLinkedComponent<CustomSlider>(*this, _progressSliderPath);
    for (const std::string& path : _cellPaths) {
        if (auto* cell = FindLinkedComponent<FillSliderAnimation>(*this, path)) {
            _bottomSliderCells.push_back(cell);
        }
    }
}

void ExperienceBar::Start() {
    // Update earns nothing until this is set, so no time is credited before Restart has read the
    // profile.
    _started = true;
    Restart();
}

void ExperienceBar::OnEnable() {
    _levelChanged = PlayerData::Of(App()).LevelChangedEvent.Subscribe([this] { OnLevelChanged(); });
}

void ExperienceBar::OnDisable() {
    _levelChanged.Disconnect();
}

void ExperienceBar::OnLevelChanged() {
    ClearSlider();
    Restart();
}

// The fraction of a cell is taken before the start trims the stored experience to whole cells, so
// the part of a cell already earned lives on in _progress.
void ExperienceBar::Restart() {
    // With 4 cells and 375 of 600 experience, the value is 0.625: two full cells and half of the
    // third. SetStartValue stores 300, and _progress keeps the 0.5.
    const float value = PlayerData::Of(App()).LevelProgress();
    const float fraction = GetProgressPart(value);
    SetStartValue(value);
    _progress = fraction;
}

float ExperienceBar::CellPart() const {
    // A bar without cells counts as one whole part, which avoids a division by zero.
    return CellCount() > 0 ? 1.0f / static_cast<float>(CellCount()) : 1.0f;
}

float ExperienceBar::CellSize() {
    return static_cast<float>(PlayerData::Of(App()).CurrentLevelExp()) * CellPart();
}

int ExperienceBar::GetFullParts(float value) const {
    return std::min(CellCount(), static_cast<int>(std::floor(value / CellPart())));
}

float ExperienceBar::GetProgressPart(float value) const {
    const int full = GetFullParts(value);
    // A full level has no cell in progress, so the slider reads empty, not full.
    if (value >= 1.0f || full >= CellCount()) {
        return 0.0f;
    }
    return (value - static_cast<float>(full) * CellPart()) / CellPart();
}

void ExperienceBar::SetStartValue(float value) {
    ClearSlider();
    if (value >= 1.0f) {
        return;
    }
    const int parts = GetFullParts(value);
    SetPartsFilled(parts, false);
    _filledPartsCount = parts;
    ShowProgress(GetProgressPart(value));
}

void ExperienceBar::SetPartsFilled(int parts, bool animLast) {
    // Emptying also stops a fill animation still running. Otherwise it would go on writing to its
    // cell, and Fill would be ignored on a cell that is already filling.
    for (FillSliderAnimation* cell : _bottomSliderCells) {
        cell->SetEmpty();
    }
    for (int i = 0; i < parts && i < CellCount(); ++i) {
        FillSliderAnimation* cell = _bottomSliderCells[static_cast<std::size_t>(i)];
        if (animLast && i == parts - 1) {
            cell->Fill(_cellFillTime);
        } else {
            cell->SetFilled();
        }
    }
    PlayerData& profile = PlayerData::Of(App());
    // The full row writes the exact level requirement, since a product of rounded floats cut to an
    // int could fall one point short and miss the level-up.
    if (parts == CellCount()) {
        profile.SetExperience(profile.CurrentLevelExp());
    } else {
        profile.SetExperience(static_cast<int>(CellSize() * static_cast<float>(parts)));
    }
}

void ExperienceBar::ClearSlider() {
    for (FillSliderAnimation* cell : _bottomSliderCells) {
        cell->SetEmpty();
    }
    ShowProgress(0.0f);
}

void ExperienceBar::ShowProgress(float value) {
    if (_progressSlider) {
        _progressSlider->SetValue(value);
    }
}

void ExperienceBar::Update(float dt) {
    if (!_started || CellCount() == 0) {
        return;
    }
    // One second is worth one point: a cell of 150 points takes 150 seconds, or 75 under the
    // boost.
    const float gain = dt / CellSize();
    _progress += StatusController::HasExpBoost(App()) ? 2.0f * gain : gain;
    ShowProgress(_progress);
    if (_progress < 1.0f) {
        return;
    }
    // Both fields are set before SetPartsFilled, because completing the last cell can run Restart
    // from inside it, and Restart sets them anew for the next level.
    _filledPartsCount += 1;
    _progress = 0.0f;
    SetPartsFilled(_filledPartsCount, true);
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowExpAddEffect();
    }
}

}  // namespace game
