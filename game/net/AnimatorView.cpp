/*
 * Carries an animator's parameters over the network as a plain array of values. Awake hands the
 * NetworkView two callbacks, one that packs the values with Write and one that applies received
 * ones with Read. No names travel, so both ends must have the same parameters in the same order.
 */
#include "game/net/AnimatorView.h"

#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "game/net/NetworkView.h"

namespace game {

namespace {
using engine::AnimatorParameter;
using engine::AnimatorParameterType;
using mp::protocol::Value;
using mp::protocol::ValueArray;

// Write and Read both go through this filter, which keeps their positions in step; triggers are
// left out and never sent.
std::vector<AnimatorParameter> Synchronised(const engine::Animator& animator) {
    auto parameters = animator.Parameters();
    std::erase_if(parameters,
                  [](const AnimatorParameter& p) { return p.type == AnimatorParameterType::Trigger; });
    return parameters;
}

ValueArray Write(const engine::Animator& animator) {
    ValueArray values;
    for (const auto& p : Synchronised(animator)) {
        switch (p.type) {
            case AnimatorParameterType::Float:
                values.emplace_back(p.floatValue);
                break;
            case AnimatorParameterType::Int:
                // The cast fixes the integer type that goes into the Value, whatever type the
                // animator uses.
                values.emplace_back(static_cast<std::int32_t>(p.intValue));
                break;
            case AnimatorParameterType::Bool:
            // Triggers were filtered out above, so only Bool gets here; the label keeps the switch
            // complete.
            case AnimatorParameterType::Trigger:
                values.emplace_back(p.boolValue);
                break;
        }
    }
    return values;
}

// False when the values do not fit this animator's parameters; nothing is applied then.
bool Read(engine::Animator& animator, const ValueArray& values) {
    auto parameters = Synchronised(animator);
    // A differing count means another set of parameters, and matching by position would then be
    // meaningless.
    if (parameters.size() != values.size()) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto& p = parameters[i];
        const Value& v = values[i];
        // Type and position must both agree; an integer sent for a Float parameter is refused, not
        // converted.
        if (p.type == AnimatorParameterType::Float && v.IsFloat()) {
            p.floatValue = v.AsFloat();
        } else if (p.type == AnimatorParameterType::Int && v.IsInt()) {
            p.intValue = v.AsInt();
        } else if (p.type == AnimatorParameterType::Bool && v.IsBool()) {
            p.boolValue = v.AsBool();
        } else {
            // Earlier entries were changed only in the local copy, so leaving here keeps the
            // animator as it was.
            return false;
        }
    }
    animator.SetParameters(parameters);
    return true;
}
}  // namespace

void AnimatorView::Awake() {
    auto* view = Object().GetComponent<NetworkView>();
    _animator = Object().GetComponent<engine::Animator>();
    if (!view || !_animator) {
        App().GetLog().Error("AnimatorView on " + Object().Name() + " needs a NetworkView and an Animator.");
        // Without both components no callbacks are set, so this view neither sends nor applies
        // anything.
        return;
    }
    // The callbacks hold this component and test _animator at each call; with none, an empty array
    // is sent.
    view->SetAnimatorSync([this] { return _animator ? Write(*_animator) : ValueArray{}; },
                          [this](const ValueArray& values) {
                              // Values arriving while there is no animator are skipped silently;
                              // only a mismatch is logged.
                              if (_animator && !Read(*_animator, values)) {
                                  App().GetLog().Error("Dropped animator values of " + Object().Name() +
                                                       ": they do not fit its controller.");
                              }
                          });
}

}  // namespace game
