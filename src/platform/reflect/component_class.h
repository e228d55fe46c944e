#pragma once
// ComponentClass: what the engine knows of a component type by name: how to make one, its field table,
// the operations that buttons, delayed calls and the automation driver may run, and its static accessors
// (an `Instance` of a single-instance manager).
//
// A component type C declares, once:
//     static constexpr const char* kClassName = "GameManager";
//     static void Describe(ClassBuilder<GameManager>& c) {
//         c.Field("Currency", &GameManager::Currency);
//         c.Op("UpdateCurrencyStatus", &GameManager::UpdateCurrencyStatus);
//         c.Static("Instance", [] { return GameManager::Instance(); });
//     }
//
// An operation that took over a button from another class's operation can keep answering to that name
// for the driver's `tap` by handler: c.Op("OnOpenClick", &Drawer::OnOpenClick).AnswersAs("Cabinet")
// makes a button that runs Drawer.OnOpenClick count as one that runs Cabinet.OnOpenClick with the same
// arguments; AnswersAs("Cabinet", "OnCloseClick", Json::array({1})) names another operation and fixed
// arguments instead.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/reflect/json_text.h"
#include "platform/reflect/type_info.h"

namespace qs {

class GameObject;
struct Contact;

struct OpResult {
    bool ok = true;
    std::string error;
    std::optional<Json> value;  // the operation's return value, when it has one
};

// Another name a button running an operation answers to (see AnswersAs above).
struct OpAlias {
    std::string className;  // e.g. "Cabinet"
    std::string op;         // the operation's name there
    Json args;              // the arguments there; null: the button's own
};

struct OpInfo {
    std::string name;
    std::vector<std::string> argTypes;  // "int", "float", "bool", "string"
    std::function<OpResult(Component&, const Json& args)> invoke;
    std::vector<OpAlias> aliases;

    // Whether a button entry running this operation with `args` counts as running `className.op` with
    // `wanted` through one of its aliases.
    bool AnswersAs(std::string_view className, std::string_view op, const Json& args,
                   const Json& wanted) const {
        for (const OpAlias& a : aliases) {
            if (a.className == className && (a.op.empty() ? name : a.op) == op &&
                (a.args.is_null() ? args : a.args) == wanted) {
                return true;
            }
        }
        return false;
    }
};

struct StaticInfo {
    std::string name;
    std::function<Object*()> get;
};

struct ComponentClass {
    std::string name;
    // The described class this one derives from (ComponentOf<C, Base>), if any: a lookup of the base's
    // class finds this one's components too.
    const ComponentClass* base = nullptr;
    TypeInfo fields;  // a Record TypeInfo of the component's fields
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    std::function<std::unique_ptr<Component>()> make;
    // Which per-frame hooks the class overrides: the frame's passes visit only those that do.
    bool hasFixedUpdate = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    // Which physics callbacks it overrides: the physics layer delivers only to those that do.
    bool hasTriggerHooks = false;    // OnTriggerEnter, OnTriggerStay or OnTriggerExit
    bool hasCollisionHooks = false;  // OnCollisionEnter or OnCollisionStay

    // Whether a component of this class is one of `other`'s: the class itself or one derived from it.
    bool IsA(const ComponentClass& other) const {
        for (const ComponentClass* c = this; c != nullptr; c = c->base) {
            if (c == &other) {
                return true;
            }
        }
        return false;
    }

    const OpInfo* FindOp(std::string_view opName) const {
        for (const auto& op : ops) {
            if (op.name == opName) {
                return &op;
            }
        }
        return nullptr;
    }
    const StaticInfo* FindStatic(std::string_view staticName) const {
        for (const auto& s : statics) {
            if (s.name == staticName) {
                return &s;
            }
        }
        return nullptr;
    }
};

namespace detail {
template <class A>
bool ArgFromJson(const Json& j, A* out) {
    using T = std::decay_t<A>;
    if constexpr (std::is_same_v<T, int>) {
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) {
            return false;
        }
        if (j.is_number_integer()) {
            const auto v = j.get<int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) {
                *out = static_cast<int>(v);
                return true;
            }
        }
        return false;
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) {
            return false;
        }
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        *out = static_cast<float>(d);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            return false;
        }
        *out = j.get<bool>();
        return true;
    } else {
        static_assert(std::is_same_v<T, std::string>, "operations take int, float, bool or string arguments");
        if (!j.is_string()) {
            return false;
        }
        *out = j.get<std::string>();
        return true;
    }
}

template <class A>
std::string ArgTypeName() {
    using T = std::decay_t<A>;
    if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else {
        return "string";
    }
}

template <class R>
Json ResultToJson(const R& r) {
    if constexpr (std::is_same_v<R, bool> || std::is_same_v<R, int> || std::is_same_v<R, std::string>) {
        return Json(r);
    } else if constexpr (std::is_same_v<R, float>) {
        return FloatToJson(r);
    } else {
        static_assert(sizeof(R) == 0, "operations return void, int, float, bool or string");
    }
}
}  // namespace detail

template <class C>
class ClassBuilder : public RecordBuilder<C> {
public:
    explicit ClassBuilder(ComponentClass& cls) : RecordBuilder<C>(cls.fields), m_class(cls) {}

    template <class R, class... A>
    ClassBuilder& Op(std::string opName, R (C::*fn)(A...)) {
        return AddOp<R, A...>(std::move(opName), fn);
    }
    template <class R, class... A>
    ClassBuilder& Op(std::string opName, R (C::*fn)(A...) const) {
        return AddOp<R, A...>(std::move(opName), fn);
    }

    // The operation declared last also answers to `className.op` (its own name when empty) with `args`
    // (the button's own when null), for the driver's tap by handler.
    ClassBuilder& AnswersAs(std::string className, std::string op = "", Json args = nullptr) {
        if (!m_class.ops.empty()) {  // before any Op there is nothing to name
            m_class.ops.back().aliases.push_back(
                OpAlias{std::move(className), std::move(op), std::move(args)});
        }
        return *this;
    }

    template <class F>
    ClassBuilder& Static(std::string staticName, F get) {
        m_class.statics.push_back(StaticInfo{std::move(staticName), [get]() -> Object* { return get(); }});
        return *this;
    }

private:
    template <class R, class... A, class F>
    ClassBuilder& AddOp(std::string opName, F fn) {
        OpInfo op;
        op.name = opName;
        op.argTypes = {detail::ArgTypeName<A>()...};
        op.invoke = [fn, opName](Component& self, const Json& args) -> OpResult {
            return Call<R, A...>(static_cast<C&>(self), fn, opName, args, std::index_sequence_for<A...>{});
        };
        m_class.ops.push_back(std::move(op));
        return *this;
    }

    template <class R, class... A, class F, std::size_t... I>
    static OpResult Call(C& self, F fn, const std::string& opName, const Json& args,
                         std::index_sequence<I...>) {
        const Json empty = Json::array();
        const Json& list = args.is_null() ? empty : args;
        if (!list.is_array() || list.size() != sizeof...(A)) {
            return OpResult{false, opName + " takes " + std::to_string(sizeof...(A)) + " argument(s)", {}};
        }
        std::tuple<std::decay_t<A>...> values;
        bool good = true;
        std::string bad;
        (
            [&] {
                if (good && !detail::ArgFromJson(list[I], &std::get<I>(values))) {
                    good = false;
                    bad = "argument " + std::to_string(I + 1) + " of " + opName + " must be " +
                          detail::ArgTypeName<A>() + ", got " + JsonExcerpt(list[I]);
                }
            }(),
            ...);
        if (!good) {
            return OpResult{false, bad, {}};
        }
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::get<I>(values)...);
            return OpResult{};
        } else {
            R r = (self.*fn)(std::get<I>(values)...);
            return OpResult{true, "", detail::ResultToJson(r)};
        }
    }

    ComponentClass& m_class;
};

// Whether C has a class description of its own (it derives from ComponentOf<C> or ColliderOf<C>, which
// give its GetClass()), as opposed to a class that only inherits its base's.
template <class C>
concept DescribedClass = requires {
    typename C::DescribedSelf;
}
&&std::is_same_v<typename C::DescribedSelf, C>;

// The class description of C, built on first use from C::Describe.
template <class C>
const ComponentClass& ClassOf() {
    static const ComponentClass cls = [] {
        ComponentClass c;
        c.name = C::kClassName;
        c.fields.kind = Kind::Record;
        c.fields.name = C::kClassName;
        c.make = [] { return std::unique_ptr<Component>(new C()); };
        if constexpr (requires { typename C::DescribedBase; }) {
            if constexpr (DescribedClass<typename C::DescribedBase>) {
                c.base = &ClassOf<typename C::DescribedBase>();
            }
        }
        // A hook the class (or a base between it and Component) overrides is a member of that class; one
        // it leaves alone is still Component's own.
        c.hasFixedUpdate = !std::is_same_v<decltype(&C::FixedUpdate), void (Component::*)()>;
        c.hasUpdate = !std::is_same_v<decltype(&C::Update), void (Component::*)()>;
        c.hasLateUpdate = !std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>;
        using TriggerHook = void (Component::*)(GameObject&);
        c.hasTriggerHooks = !std::is_same_v<decltype(&C::OnTriggerEnter), TriggerHook> ||
                            !std::is_same_v<decltype(&C::OnTriggerStay), TriggerHook> ||
                            !std::is_same_v<decltype(&C::OnTriggerExit), TriggerHook>;
        using ContactHook = void (Component::*)(const Contact&);
        c.hasCollisionHooks = !std::is_same_v<decltype(&C::OnCollisionEnter), ContactHook> ||
                              !std::is_same_v<decltype(&C::OnCollisionStay), ContactHook>;
        ClassBuilder<C> builder(c);
        C::Describe(builder);
        return c;
    }();
    return cls;
}

}  // namespace qs
