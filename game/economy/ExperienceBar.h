#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace game {

class CustomSlider;
class FillSliderAnimation;

// Earns experience for the time it is on screen, one point a second (two under the experience boost),
// and shows the level as a row of cells plus a fine slider for the cell being filled. Each completed
// cell is credited to the profile; the last one completes the level.
class ExperienceBar : public engine::Component {
public:
    int CellCount() const { return static_cast<int>(_bottomSliderCells.size()); }
    float CellPart() const;  // 1 / N
    float CellSize();        // experience per cell
    int FilledPartsCount() const { return _filledPartsCount; }
    float Progress() const { return _progress; }  // of the cell being filled, 0..1

    int GetFullParts(float value) const;
    float GetProgressPart(float value) const;
    void SetStartValue(float value);
    void SetPartsFilled(int parts, bool animLast);
    void ClearSlider();

    // "progressSlider": path of the CustomSlider of the cell being filled; "cells": paths of the cells in
    // order; "cellFillTime".
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

private:
    void Restart();
    void OnLevelChanged();
    void ShowProgress(float value);

    std::string _progressSliderPath;
    std::vector<std::string> _cellPaths;
    CustomSlider* _progressSlider = nullptr;
    std::vector<FillSliderAnimation*> _bottomSliderCells;
    float _cellFillTime = 0.5f;  // seconds of a cell's fill animation
    int _filledPartsCount = 0;
    float _progress = 0.0f;
    bool _started = false;
    engine::Connection _levelChanged;
};

}  // namespace game
