#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAction.h"

namespace engine {

// A view onto a content larger than itself, which it moves. Its own rectangle is the viewport and
// clips what it shows; the content is a descendant named by a path. Normalized position 0,0 shows
// the content's left and bottom ends, 1,1 its right and top ends; a content that fits does not move.
class ScrollRect : public Component {
public:
    bool horizontal = false;
    bool vertical = true;
    UiAction<glm::vec2> onValueChanged;

    void Configure(const nlohmann::json& properties) override;  // "content": path below this object

    RectTransform* Content() const;
    void SetContent(RectTransform* content) { _content = content; }

    glm::vec2 Overflow() const;  // how far the content reaches beyond the viewport, canvas units
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);  // clamped to 0..1 on the axes it scrolls
    void ScrollBy(glm::vec2 delta);                  // moves the content by a drag, canvas units, y down

protected:
    void Awake() override;

private:
    // The content path is resolved on first need, also while the view is inactive.
    mutable Ref<RectTransform> _content;
    mutable std::string _contentPath;
};

}  // namespace engine
