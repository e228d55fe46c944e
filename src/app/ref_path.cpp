/*
 * Turns a textual reference, such as A.b[1] or an object's /path, into the live object or typed
 * value it names, and describes objects as JSON. ResolveRef has Tokenize split the text into
 * steps, picks a starting object from the first one or two, and then moves a Cursor along the rest
 * with the help of the reflection data. At each stop the cursor holds an object, a typed address
 * or nothing. Nothing is copied out of a field: the result carries its address, so it is good only
 * while the owner of that field stays alive and in place.
 */
#include "app/ref_path.h"

#include <cctype>
#include <cmath>
#include <tuple>

#include "platform/engine.h"
#include "platform/reflect/json_text.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

// One part of a reference: isIndex tells whether index or name counts. A.b[1] becomes the name A,
// the name b and the index 1.
struct Step {
    bool isIndex = false;
    std::string name;
    long index = 0;
};

// How errors quote a reference or a name from a request: whole when of a sensible length.
std::string Quoted(std::string_view text) {
    return TextExcerpt(text, 200);
}

// expectName is true at the start and after a dot, so an empty text, "A." and "A..b" are all
// refused, the last at position 3. After a name or an index only a dot or a bracket may follow:
// "A[1][2]" passes, "A[1]b" does not. On failure steps may already hold the parts read so far.
bool Tokenize(const std::string& ref, std::vector<Step>* steps, std::string* error) {
    std::size_t i = 0;
    const std::size_t n = ref.size();
    // The cast matters because isalnum is undefined for a negative char, which a byte of non-ASCII
    // text can be.
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    bool expectName = true;
    while (i < n) {
        if (expectName) {
            const std::size_t start = i;
            while (i < n && isIdent(ref[i])) {
                ++i;
            }
            if (i == start) {
                *error = "bad reference '" + Quoted(ref) + "': expected a name at position " +
                         std::to_string(start + 1);
                return false;
            }
            steps->push_back(Step{false, ref.substr(start, i - start), 0});
            expectName = false;
        } else if (ref[i] == '.') {
            ++i;
            expectName = true;
        } else if (ref[i] == '[') {
            const std::size_t close = ref.find(']', i);
            // A missing bracket gives the same empty digits as "[]", so one test refuses both. The
            // limit of nine digits keeps the number within a 32-bit long, so stol below cannot
            // throw, and a minus sign fails the digit test.
            const std::string digits = close == std::string::npos ? "" : ref.substr(i + 1, close - i - 1);
            if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                })) {
                *error =
                    "bad reference '" + Quoted(ref) + "': an index must be [N] with N a whole number from 0";
                return false;
            }
            steps->push_back(Step{true, "", std::stol(digits)});
            i = close + 1;
        } else {
            *error = "bad reference '" + Quoted(ref) + "': unexpected '" + std::string(1, ref[i]) + "'";
            return false;
        }
    }
    if (expectName) {
        *error = "bad reference '" + Quoted(ref) + "': it ends without a name";
        return false;
    }
    return true;
}

// Where the walk stands: a typed value, or an object/component.
struct Cursor {
    FieldRef field;
    Object* object = nullptr;
    bool empty = false;
};

}  // namespace

// What the first search finds wins; the second, with the flag set, runs only when the first finds
// nothing.
Component* FindLiveComponent(World& world, const std::string& className) {
    if (Component* c = world.FindComponent(className, false)) {
        return c;
    }
    return world.FindComponent(className, true);
}

// Writes *out only on success and *error only on failure. A reference that ends on an empty object
// reference still succeeds, with the result marked empty; only a further step from there is an
// error.
bool ResolveRef(World& world, const std::string& ref, ResolvedRef* out, std::string* error) {
    // The whole text is taken as the path here, so no field can be named after it.
    if (!ref.empty() && ref.front() == '/') {
        GameObject* o = world.FindByPath(ref);
        if (o == nullptr) {
            *error = "no object at " + Quoted(ref);
            return false;
        }
        *out = ResolvedRef{{}, o, false};
        return true;
    }
    std::vector<Step> steps;
    if (!Tokenize(ref, &steps, error)) {
        return false;
    }
    // The first two steps must both be names: "A" alone and "A[0].b" stop here.
    if (steps.size() < 2 || steps[0].isIndex || steps[1].isIndex) {
        *error = "bad reference '" + Quoted(ref) + "': expected Class.Field or a /path";
        return false;
    }
    Cursor cur;
    const std::string& className = steps[0].name;
    // The first step still to be walked. It becomes 2 when a static accessor uses up the second
    // name, so a value of 1 further down means that no static matched.
    std::size_t next = 1;
    // A static accessor first (Class.Instance), else the live component.
    Component* live = FindLiveComponent(world, className);
    const ComponentClass* cls = world.engine().registry().Find(className);
    // A registered class passes even with nothing live in the scene, because a static accessor
    // needs no live component.
    if (cls == nullptr && live == nullptr) {
        *error = "no component class " + Quoted(className);
        return false;
    }
    if (cls != nullptr) {
        // A static hides a field of the same name. A null from its getter is not an error yet,
        // only an empty cursor.
        if (const StaticInfo* s = cls->FindStatic(steps[1].name)) {
            Object* o = s->get();
            cur.object = o;
            cur.empty = o == nullptr;
            next = 2;
        }
    }
    if (next == 1) {
        if (live == nullptr) {
            *error = "no live " + Quoted(className) + " in the scene";
            return false;
        }
        cur.object = live;
    }
    const std::string where = std::string("'").append(Quoted(ref)).append("'");
    // For A.b[1], where b is a list field and not a static, the walk starts at the live A, moves
    // to the field b and then to its second element. Messages count steps from 1, the class name
    // included.
    for (std::size_t i = next; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (cur.empty) {
            *error =
                "in " + where + ": the reference before step " + std::to_string(i + 1) + " names nothing";
            return false;
        }
        // Step off an object or component onto its fields.
        if (cur.object != nullptr) {
            if (s.isIndex) {
                *error = "in " + where + ": an object cannot be indexed";
                return false;
            }
            if (auto* comp = dynamic_cast<Component*>(cur.object)) {
                const FieldInfo* f = comp->GetClass().fields.FindField(s.name);
                if (f == nullptr) {
                    *error = "in " + where + ": " + comp->GetClass().name + " has no field " + Quoted(s.name);
                    return false;
                }
                // Replacing the whole cursor also clears object, which sends the next step to the
                // branch for typed values.
                cur = Cursor{FieldRef{f->type, f->address(comp)}, nullptr, false};
            } else {
                // Relies on an Object being either a Component or a GameObject. On a GameObject
                // the name picks a component; on a component it picks a field.
                auto* obj = static_cast<GameObject*>(cur.object);
                Component* c = obj->GetComponent(s.name);
                if (c == nullptr) {
                    *error = "in " + where + ": " + obj->Path() + " has no component " + Quoted(s.name);
                    return false;
                }
                cur = Cursor{{}, c, false};
                continue;
            }
        } else {
            const TypeInfo* t = cur.field.type;
            void* addr = cur.field.address;
            // The variant is opened before the record pointer, so a variant that holds a record
            // pointer is followed through both. This happens only when another step follows: a
            // reference that ends here yields the wrapper itself.
            if (t->kind == Kind::Variant) {
                std::tie(t, addr) = t->active(addr);
            }
            if (t->kind == Kind::RecordPtr) {
                // deref belongs to the pointer's type, so it has to run before t moves on to the
                // element type.
                addr = t->deref(addr);
                t = t->element;
                if (addr == nullptr) {
                    *error =
                        "in " + where + ": the record before step " + std::to_string(i + 1) + " is empty";
                    return false;
                }
            }
            if (s.isIndex) {
                if (t->kind != Kind::List) {
                    *error = "in " + where + ": " + t->name + " is not a list";
                    return false;
                }
                const std::size_t size = t->size(addr);
                if (s.index < 0 || static_cast<std::size_t>(s.index) >= size) {
                    *error = "in " + where + ": index " + std::to_string(s.index) +
                             " is out of range (size " + std::to_string(size) + ")";
                    return false;
                }
                cur = Cursor{FieldRef{t->element, t->at(addr, static_cast<std::size_t>(s.index))}, nullptr,
                             false};
            } else {
                if (t->kind != Kind::Record) {
                    *error = "in " + where + ": " + t->name + " has no field " + Quoted(s.name);
                    return false;
                }
                const FieldInfo* f = t->FindField(s.name);
                if (f == nullptr) {
                    *error = "in " + where + ": " + t->name + " has no field " + Quoted(s.name);
                    return false;
                }
                cur = Cursor{FieldRef{f->type, f->address(addr)}, nullptr, false};
            }
        }
        // A reference value becomes the object it names.
        if (cur.field.type != nullptr &&
            (cur.field.type->kind == Kind::ObjectRef || cur.field.type->kind == Kind::ComponentRef)) {
            // From here the result is the object and no longer the field that refers to it. Doing
            // this after each step lets the next name go straight on into the object.
            Object* o = cur.field.type->getRef(cur.field.address);
            cur = Cursor{{}, o, o == nullptr};
        }
    }
    *out = ResolvedRef{cur.field, cur.object, cur.empty};
    return true;
}

// Rounds to thousandths in double, so 12.34567 is written as 12.346 without the stray digits of a
// float.
Json RectJson(const WindowRect& rect) {
    // + 0.0: a corner a hair left of the window's edge reads 0, not -0.
    const auto pixels = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0; };
    return Json::array({pixels(rect.x), pixels(rect.y), pixels(rect.width), pixels(rect.height)});
}

// A component is described through the object it sits on. The keys text, fill, interactable and
// rect appear only where they apply, so a reader must expect them to be absent.
Json DescribeObject(Object* object, const ScreenLayout& screen) {
    if (object == nullptr) {
        return nullptr;
    }
    GameObject* o = ObjectOf(object);
    Json j = Json::object();
    j["path"] = o->Path();
    j["active"] = o->activeSelf();
    j["visible"] = IsVisible(*o);
    if (const auto* t = o->GetComponent<Text>()) {
        j["text"] = t->text;
    }
    // The first match gives the fill: an image in filled mode, then a slider, then a marker. An
    // image that is not filled does not hide the slider beside it.
    if (const auto* img = o->GetComponent<Image>(); img != nullptr && img->filled) {
        j["fill"] = FloatToJson(img->fillAmount);
    } else if (const auto* slider = o->GetComponent<Slider>()) {
        const float span = slider->maxValue - slider->minValue;
        // A slider from 10 to 30 standing at 15 gives 5 / 20 = 0.25. An empty or reversed range
        // gives 0 and avoids a division by zero.
        j["fill"] = FloatToJson(span > 0 ? (slider->value - slider->minValue) / span : 0.0f);
    } else if (const auto* mark = o->GetComponent<WaterMarker>()) {
        j["fill"] = FloatToJson(mark->fill);
    }
    if (const auto* b = o->GetComponent<Button>()) {
        j["interactable"] = b->interactable;
    } else if (const auto* slider = o->GetComponent<Slider>()) {
        j["interactable"] = slider->interactable;
    }
    const glm::vec3 p = o->Position();
    j["position"] = Json::array({FloatToJson(p.x), FloatToJson(p.y), FloatToJson(p.z)});
    j["yaw"] = FloatToJson(o->Yaw());
    if (IsWidget(*o)) {
        // A widget always gets the key, with null when it is hidden or RectInWindow gives no
        // rectangle; an object that is no widget has no key at all.
        const std::optional<WindowRect> rect =
            IsVisible(*o) ? RectInWindow(screen.BoxOf(*o), screen) : std::nullopt;
        j["rect"] = rect ? RectJson(*rect) : Json(nullptr);
    }
    return j;
}

}  // namespace qs
