/*
 * Exposes the widgets' fields by name and holds the behaviour that goes beyond data: slider
 * ranges, visibility tests and the running of a button's action lists. A press let go enters at
 * Button::Release, which passes it to Click or runs the refusal list. Both lists go through
 * RunActions, which looks up target, component and operation by name as each entry's turn comes.
 * IsVisible is the gate shared by Click, Release and IsShownModal, so a change to it alters what
 * can be pressed as well as what counts as on screen.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace qs {

void UiAction::Describe(RecordBuilder<UiAction>& r) {
    r.Field("target", &UiAction::target);
    r.Field("component", &UiAction::component);
    r.Field("op", &UiAction::op);
    r.Field("args", &UiAction::args);
}

void Text::Describe(ClassBuilder<Text>& c) {
    c.Field("text", &Text::text);
    c.Field("fontSize", &Text::fontSize);
    c.Field("color", &Text::color);
    c.Field("alpha", &Text::alpha);
}

void Image::Describe(ClassBuilder<Image>& c) {
    c.Field("sprite", &Image::sprite);
    c.Field("color", &Image::color);
    c.Field("alpha", &Image::alpha);
    c.Field("fillAmount", &Image::fillAmount);
    c.Field("filled", &Image::filled);
    c.Field("keepsColour", &Image::keepsColour);
}

void Button::Describe(ClassBuilder<Button>& c) {
    c.Field("interactable", &Button::interactable);
    c.Field("onClick", &Button::onClick);
    c.Field("onRefused", &Button::onRefused);
}

void ModalPanel::Describe(ClassBuilder<ModalPanel>& c) {
    c.Field("color", &ModalPanel::color);
    c.Field("alpha", &ModalPanel::alpha);
}

// IsVisible does not look at the ModalPanel component, so its enabled state is tested here: a
// visible object whose panel is switched off is not modal.
bool IsShownModal(const GameObject& object) {
    const auto* modal = object.GetComponent<ModalPanel>();
    return modal != nullptr && modal->enabled() && IsVisible(object);
}

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.Field("value", &Slider::value);
    c.Field("minValue", &Slider::minValue);
    c.Field("maxValue", &Slider::maxValue);
    c.Field("interactable", &Slider::interactable);
    c.Field("showing", &Slider::showing);
    c.Field("shown", &Slider::shown);
    // Registered as an operation, so a button's action list can call it by the name "SetValue" on
    // the component "Slider".
    c.Op("SetValue", &Slider::SetValue);
}

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
    c.Field("anchor", &RectTransform::anchor);
    c.Field("pivot", &RectTransform::pivot);
    c.Field("size", &RectTransform::size);
}

void PointerPassThrough::Describe(ClassBuilder<PointerPassThrough>& /*c*/) {}

void RowLayout::Describe(ClassBuilder<RowLayout>& c) {
    c.Field("spacing", &RowLayout::spacing);
}

void Slider::SetValue(float v) {
    value = std::clamp(v, minValue, maxValue);
}

void Slider::Show(float v) {
    showing = true;
    // The two ends are put in order first because std::clamp needs its low bound not above its
    // high one. With a range of 0 to 1, 1.4 is shown as 1; NaN or infinity falls back to the
    // slider's own value.
    shown =
        std::isfinite(v) ? std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)) : value;
}

bool IsVisible(const GameObject& object) {
    if (!object.activeInHierarchy()) {
        return false;
    }
    if (const auto* t = object.GetComponent<Text>(); t != nullptr && t->alpha <= 0.0f) {
        return false;
    }
    // An Image hides the object when it is faded out or switched off; for a Text, above, alpha
    // alone decides.
    if (const auto* i = object.GetComponent<Image>(); i != nullptr && (i->alpha <= 0.0f || !i->enabled())) {
        return false;
    }
    return true;
}

namespace {
void RunActions(const std::string& button, const std::vector<UiAction>& list) {
    // Copy: an action may change this button's list or destroy it.
    const std::vector<UiAction> actions = list;
    // Each entry is resolved just before it runs, so it sees what earlier entries changed. A
    // failed lookup or a failed operation is logged and the rest of the list still runs.
    for (const UiAction& a : actions) {
        GameObject* target = a.target.Get();
        Component* c = target ? target->GetComponent(a.component) : nullptr;
        const OpInfo* op = c ? c->GetClass().FindOp(a.op) : nullptr;
        if (op == nullptr) {
            DebugLog("Button " + button + ": no " + a.component + "." + a.op + " to run");
            continue;
        }
        const OpResult r = op->invoke(*c, a.args);
        if (!r.ok) {
            DebugLog("Button " + button + ": " + r.error);
        }
    }
}
}  // namespace

bool Button::Runs(const std::string& className, const std::string& op, const Json& args) const {
    static const Json kNone = Json::array();
    // Null arguments are read as an empty list, so asking with null matches an entry whose args
    // are [].
    const Json& want = args.is_null() ? kNone : args;
    return std::any_of(onClick.begin(), onClick.end(), [&](const UiAction& a) {
        // The same class name settles the entry either way; the alias lookup below is for entries
        // that name another class.
        if (a.component == className) {
            return a.op == op && a.args == want;
        }
        // An operation that took the button over from another class may answer to that one's name.
        const GameObject* target = a.target.Get();
        const Component* c = target != nullptr ? target->GetComponent(a.component) : nullptr;
        const OpInfo* info = c != nullptr ? c->GetClass().FindOp(a.op) : nullptr;
        const Json& given = a.args.is_null() ? kNone : a.args;
        return info != nullptr && info->AnswersAs(className, op, given, want);
    });
}

bool Button::Click(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // Tested before `interactable`, so a hidden button that is also not interactable reports that
    // it is not shown.
    if (!IsActiveAndEnabled() || !IsVisible(gameObject())) {
        return fail("the button " + gameObject().Path() + " is not shown");
    }
    if (!interactable) {
        return fail("the button " + gameObject().Path() + " is not interactable");
    }
    RunActions(gameObject().Path(), onClick);
    // True means the list was run, even when it was empty or some of its entries failed.
    return true;
}

bool Button::Release() {
    if (!IsActiveAndEnabled() || !IsVisible(gameObject())) {
        return false;
    }
    if (interactable) {
        return Click();
    }
    // Unlike Click with an empty onClick, an empty refusal list counts as nothing having run.
    if (onRefused.empty()) {
        return false;
    }
    RunActions(gameObject().Path(), onRefused);
    return true;
}

}  // namespace qs
