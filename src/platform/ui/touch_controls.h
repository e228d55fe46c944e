#pragma once
// The on-screen ship controls, as widget components that the pointer (a mouse or a finger) works:
//
//   SteeringWheel   on a round picture: dragged round its centre, it turns and drives its share of a
//                   virtual axis ("Horizontal"); let go, it turns back to the middle. What it shows can be
//                   set apart from what the hand does (ShowTurn), so that it turns with every source.
//   AxisButton      on a button: held down, it drives its share of an axis by `value` (the arrow
//                   buttons: -1 and +1).
//   InputSlider     on a Slider: its value feeds a ship input provider's throttle or steer every frame
//                   while it is shown (the rudder slider, the throttle); switched off, its share goes.
//
// Several pointers work several controls at once (steer with one thumb, throttle with the other). The
// widget painter finds the control under a press (widget_pointer.h) and hands it the pointer's moves in
// the control's own rectangle.
//
// Scene wiring:
//   {"type": "SteeringWheel", "axis": "Horizontal", "maxAngle": 270, "returnSpeed": 540}
//   {"type": "AxisButton", "axis": "Horizontal", "value": -1}
//   {"type": "InputSlider", "provider": "RudderSlider", "channel": "steer"}

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace qs {

// A pointer on a control, in the control's rectangle: reference pixels from its lower left corner, y up.
struct PointerEvent {
    int pointer = 0;        // which pointer (the mouse, or a finger)
    glm::vec2 local{0.0f};  // where it is now
    glm::vec2 size{0.0f};   // the rectangle's size
    // From the rectangle's centre in reference pixels along the screen (x right, y up), whatever the
    // control's own turn.
    glm::vec2 fromCentre{0.0f};
    bool inside = false;  // whether it is inside the rectangle now
};

// A widget component that takes pointer presses, drags and releases.
class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    virtual void PointerDown(const PointerEvent& event) = 0;
    virtual void PointerDrag(const PointerEvent& event) = 0;
    // The pointer lifted, or was taken away (the window lost focus, the control was switched off).
    virtual void PointerUp(const PointerEvent& event) = 0;
};

class SteeringWheel : public ComponentOf<SteeringWheel>, public PointerReceiver {
public:
    static constexpr const char* kClassName = "SteeringWheel";
    static void Describe(ClassBuilder<SteeringWheel>& c);

    std::string axis = "Horizontal";  // the virtual axis it drives
    float maxAngle = 270.0f;          // degrees either way for a full share (-1 or +1)
    float returnSpeed = 540.0f;       // degrees a second back to the middle once let go

    // The wheel's turn by the hand on it: degrees, positive to starboard (clockwise on screen).
    float Angle() const { return m_angle; }
    bool Held() const { return m_pointer.has_value(); }
    // The turn it shows on screen: its own, until something shows another (the HUD shows the ship's rudder
    // whatever steers it: the wheel, a key, a pad, the driver). Read as the field "shownAngle".
    float ShownAngle() const { return m_shown; }
    void ShowTurn(float degrees);

    void PointerDown(const PointerEvent& event) override;
    void PointerDrag(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply();
    std::optional<int> m_pointer;
    float m_angle = 0.0f;
    float m_shown = 0.0f;
    float m_grab = 0.0f;  // the pointer's angle round the centre when last seen, degrees
};

class AxisButton : public ComponentOf<AxisButton>, public PointerReceiver {
public:
    static constexpr const char* kClassName = "AxisButton";
    static void Describe(ClassBuilder<AxisButton>& c);

    std::string axis = "Horizontal";
    float value = 1.0f;  // its share while held

    bool Held() const { return m_pointers > 0; }

    void PointerDown(const PointerEvent& event) override;
    void PointerDrag(const PointerEvent& /*event*/) override {}
    void PointerUp(const PointerEvent& event) override;
    void OnDisable() override;

private:
    void Apply();
    int m_pointers = 0;  // pointers holding it down
};

class InputSlider : public ComponentOf<InputSlider> {
public:
    static constexpr const char* kClassName = "InputSlider";
    static void Describe(ClassBuilder<InputSlider>& c);

    std::string provider = "Slider";   // the ship input provider it feeds
    std::string channel = "throttle";  // "throttle" or "steer"

    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

// The name under which a widget drives its share of an axis: unique for its object.
std::string ShareName(const Component& component);

}  // namespace qs
