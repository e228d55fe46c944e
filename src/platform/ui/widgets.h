#pragma once
// The retained widget model: texts, images with a fill amount, buttons and sliders. The desktop face
// draws these every frame; headless runs and the driver read and press them directly.

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

// One entry of a button's click list: run operation `op` of the `component` class on `target`.
struct UiAction {
    static constexpr const char* kTypeName = "UiAction";
    static void Describe(RecordBuilder<UiAction>& r);

    Handle<GameObject> target;  // the object carrying the component
    std::string component;      // its class name, e.g. "GameManager"
    std::string op;             // the operation, e.g. "UpdateSoundSettings"
    Json args = Json::array();  // plain arguments, e.g. [0]
};

class Text : public ComponentOf<Text> {
public:
    static constexpr const char* kClassName = "Text";
    static void Describe(ClassBuilder<Text>& c);

    std::string text;       // what it shows
    float fontSize = 24;    // pixels at 1280x720
    glm::vec3 color{1.0f};  // rgb 0 to 1
    float alpha = 1.0f;     // 0 transparent to 1 opaque
};

class Image : public ComponentOf<Image> {
public:
    static constexpr const char* kClassName = "Image";
    static void Describe(ClassBuilder<Image>& c);

    std::string sprite;       // picture under assets/textures/, empty for a plain panel
    glm::vec3 color{1.0f};    // rgb 0 to 1
    float alpha = 1.0f;       // 0 transparent to 1 opaque
    float fillAmount = 1.0f;  // 0 to 1, the shown share of a fill bar
    bool filled = false;      // true for a fill bar (fillAmount applies)
    // Drawn in its own colour even on a button that cannot be pressed, which greys the rest of what it
    // holds: a mark that says what a card is about (a colour, a coin) reads on a locked card too.
    bool keepsColour = false;
};

class Button : public ComponentOf<Button> {
public:
    static constexpr const char* kClassName = "Button";
    static void Describe(ClassBuilder<Button>& c);

    bool interactable = true;
    std::vector<UiAction> onClick;  // run in order on a click
    // Run in order when a finger or the mouse lets go over the button while it is shown but not
    // interactable: a control that cannot act now says why (a locked level, a price not yet reached).
    std::vector<UiAction> onRefused;

    // A click as the player makes it: only while the button is shown and interactable.
    // Returns false (and runs nothing) otherwise; `error` says why.
    bool Click(std::string* error = nullptr);
    // A press let go over the button: its click while it is interactable, else its refusal (onRefused,
    // while it is shown). Returns whether either ran.
    bool Release();
    // Whether a click would run `op` of `className` with exactly these arguments, or an operation that
    // answers to that name (OpInfo::aliases).
    bool Runs(const std::string& className, const std::string& op, const Json& args) const;
};

class Slider : public ComponentOf<Slider> {
public:
    static constexpr const char* kClassName = "Slider";
    static void Describe(ClassBuilder<Slider>& c);

    float value = 0.0f;  // what the player sets
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    // A slider may show something besides its own setting (a helm control showing the ship's throttle
    // whatever sets it: a key, a pad, the driver): while `showing`, the knob and the fill stand at `shown`
    // and `value` stays what the player set.
    bool showing = false;
    float shown = 0.0f;
    void SetValue(float v);
    // Shows `v` (held within the range) instead of the slider's own value.
    void Show(float v);
    // Where the knob stands.
    float ShownValue() const { return showing && std::isfinite(shown) ? shown : value; }
};

// Where a widget sits on the screen. The screen is laid out at 1280 x 720 reference pixels and scaled to
// the window. A widget's rectangle is `size` pixels, placed so that its `pivot` point (0 to 1 within the
// rectangle) sits at `anchor` (0 to 1 of the parent rectangle, or of the screen for a root) plus the
// object's local position in pixels (x right, y up). A parent's rectangle scrolls its children with it.
class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr const char* kClassName = "RectTransform";
    static void Describe(ClassBuilder<RectTransform>& c);

    glm::vec3 anchor{0.5f, 0.5f, 0.0f};   // x, y in 0 to 1 of the parent's rectangle
    glm::vec3 pivot{0.5f, 0.5f, 0.0f};    // x, y in 0 to 1 of this rectangle
    glm::vec3 size{100.0f, 40.0f, 0.0f};  // width, height in reference pixels
};

// Lays out its active children side by side in their order, left to right, centred in its rectangle with
// `spacing` reference pixels between them; each child keeps its own size and its local y. A child's local
// x is ignored while it sits in a row.
class RowLayout : public ComponentOf<RowLayout> {
public:
    static constexpr const char* kClassName = "RowLayout";
    static void Describe(ClassBuilder<RowLayout>& c);

    float spacing = 0.0f;
};

// Marks a widget and everything below it as taking no pointer presses: a press there goes to whatever is
// drawn under it (a notice over the game that must not stand in the player's way).
class PointerPassThrough : public ComponentOf<PointerPassThrough> {
public:
    static constexpr const char* kClassName = "PointerPassThrough";
    static void Describe(ClassBuilder<PointerPassThrough>& c);
};

// A panel in front that hides what is behind it and takes every press: while it is shown, everything
// drawn before it is dimmed by a scrim over the whole window (`color` at `alpha`), and a press anywhere
// in the window that nothing drawn at or after it takes goes to the panel, so nothing behind it is
// pressed (nor reached by the keys' press bindings).
class ModalPanel : public ComponentOf<ModalPanel> {
public:
    static constexpr const char* kClassName = "ModalPanel";
    static void Describe(ClassBuilder<ModalPanel>& c);

    glm::vec3 color{0.0f, 0.02f, 0.06f};  // the scrim's colour
    float alpha = 0.55f;                  // and its opacity, 0 (none drawn) to 1
};

// Whether a widget object is a modal panel on screen now (shown, with an enabled ModalPanel).
bool IsShownModal(const GameObject& object);

// Whether a widget object is on screen: active in the hierarchy and not faded out (its own alpha and
// every ancestor's image alpha above zero are not tracked; alpha 0 on its own text or image hides it, and
// so does its image switched off).
bool IsVisible(const GameObject& object);

}  // namespace qs
