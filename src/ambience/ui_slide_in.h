#pragma once
// UI_SlideIn: slides a panel into place from one screen size outside the screen each time the panel is
// enabled. Every frame the animated coordinate (x for FromLeft/FromRight, y for FromBottom/FromTop)
// moves by smoothstep(current, resting, smooth), so with a constant `smooth` the panel closes the same
// share of the remaining distance per frame. CloseWindow moves the resting y to 1.25 screen heights, so
// a vertically sliding panel leaves upwards; it has no visible effect on a horizontal one.
//
// The panel needs a RectTransform; its anchored position is the object's local position in reference
// pixels (x right, y up). The screen size used for the shifts is the layout's 1280 x 720 reference
// pixels (kScreenWidth, kScreenHeight).
//
// Scene wiring: {"type": "UI_SlideIn", "slideType": 2, "smooth": 0.1}
//   slideType: 0 FromBottom, 1 FromTop, 2 FromLeft, 3 FromRight. Operations: OpenWindow, CloseWindow.

#include <glm/vec2.hpp>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

enum class SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

class UI_SlideIn : public ComponentOf<UI_SlideIn> {
public:
    static constexpr const char* kClassName = "UI_SlideIn";
    static void Describe(ClassBuilder<UI_SlideIn>& c);

    static constexpr float kScreenWidth = 1280.0f;  // reference pixels of the layout
    static constexpr float kScreenHeight = 720.0f;  // reference pixels of the layout

    int slideType = 0;    // a SlideType value: the side the panel enters from (others act as FromBottom)
    float smooth = 0.0f;  // share of the interpolation applied each frame, 0 to 1

    // Moves the panel one screen size out to the side of slideType (from where it is now) and shows it there.
    void OpenWindow();
    // Sets the resting y to 1.25 screen heights; the approach then carries a vertical panel up there.
    void CloseWindow();

    // For tests and the driver: the resting and the animated position.
    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    glm::vec2 StartingPosition() const { return startingPosition; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ApplyPosition();

    Handle<RectTransform> rectObject;  // the panel's own rectangle transform, looked up on waking
    glm::vec2 anchoredPosition{0.0f};  // the resting position the panel moves towards
    glm::vec2 startingPosition{0.0f};  // the panel's current animated position
};

}  // namespace qs
