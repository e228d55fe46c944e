#pragma once
// Field tables: how a component or record names its fields once, so that the scene loader can wire
// them from scene files and the automation driver can read and set them by name.
//
// Sections: 1. Kinds and TypeInfo   2. RecordBuilder   3. TypeOf<T>   4. Json conversion
//
// A record type T opts in with
//     static constexpr const char* kTypeName = "VehicleItem";
//     static void Describe(RecordBuilder<T>& r) { r.Field("Id", &T::Id); ... }
// Supported field types: int, float, bool, std::string, glm::vec3, Json (raw), named enumerations,
// records, shared_ptr to records (reference semantics, may be empty), std::vector of any of these,
// std::variant of them (read as the alternative in force), Handle<GameObject> and Handle<SomeComponent>.
//
// An enumeration opts in with the names of its values, in the order of the values from 0, found by
// argument-dependent lookup:
//     enum class Tide { Low, High };
//     constexpr std::span<const char* const> EnumNames(Tide) { return kTideNames; }
// Its fields read and write as the name of the value they hold ("low"), like a string field that takes
// only those names.
//
// An enumeration without names whose underlying type is int is an int field: scene files and the driver
// read and write its number.
//
// A field may also stand for a value kept elsewhere, under the name it has always had:
//     r.FieldIn<float>("Level", [](T& t) { return &t.Store().level; });   // another object's member
//     r.View<bool>("IsOpen", [](const T& t) { return t.Mode() == 2; },    // worked out
//                  [](T& t, bool open) { t.SetMode(open ? 2 : 0); });
// Readers and writers (the scene loader, the driver) treat them as any field of their type.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/scene/object.h"

namespace qs {

using Json = nlohmann::ordered_json;

class GameObject;
class Component;

// ---------------------------------------------------------------- 1. Kinds and TypeInfo
enum class Kind {
    Int,
    Float,
    Bool,
    String,
    Vec3,
    Raw,
    Record,
    RecordPtr,
    List,
    ObjectRef,
    ComponentRef,
    Variant,
    Enum
};

struct TypeInfo;

struct FieldInfo {
    std::string name;
    const TypeInfo* type = nullptr;
    std::function<void*(void*)> address;      // owner address -> field address
    std::shared_ptr<const TypeInfo> ownType;  // a view's own type (type points to it)
};

struct TypeInfo {
    Kind kind = Kind::Int;
    std::string name;                   // "int", "VehicleItem", "List<VehicleItem>", "Ref<AudioSource>"
    std::vector<FieldInfo> fields;      // Record: its fields
    const TypeInfo* element = nullptr;  // List: element type; RecordPtr: the record type
    // List
    std::function<std::size_t(const void*)> size;
    std::function<void*(void*, std::size_t)> at;
    std::function<void(void*, std::size_t)> resize;
    // RecordPtr: the record behind the pointer (nullptr when empty), and allocation of a fresh one
    std::function<void*(void*)> deref;
    std::function<void(void*)> makeNew;
    std::function<void(void*)> reset;
    // Variant: the alternative in force (its type and address)
    std::function<std::pair<const TypeInfo*, void*>(void*)> active;
    // ObjectRef / ComponentRef
    std::string targetClass;  // ComponentRef: the component class expected ("" for any component)
    std::function<Object*(const void*)> getRef;
    std::function<bool(void*, Object*)> setRef;  // false when the object is of the wrong kind
    // Enum: the names of the values from 0, and the value held as a number
    std::span<const char* const> enumNames;
    std::function<int(const void*)> enumGet;
    std::function<void(void*, int)> enumSet;
    // A view (RecordBuilder::View): the address is its owner's, and a plain value is read and written
    // through these (a reference through getRef and setRef). A read-only view takes no write.
    std::function<Json(const void*)> readView;
    std::function<bool(void*, const Json&, std::string*)> writeView;
    bool readOnly = false;

    const FieldInfo* FindField(std::string_view fieldName) const {
        for (const auto& f : fields) {
            if (f.name == fieldName) {
                return &f;
            }
        }
        return nullptr;
    }
    bool IsPlain() const {
        return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool || kind == Kind::String ||
               kind == Kind::Vec3 || kind == Kind::Enum;
    }
};

// A typed address: what a path through fields, indices and references arrives at.
struct FieldRef {
    const TypeInfo* type = nullptr;
    void* address = nullptr;
};

template <class T>
const TypeInfo& TypeOf();

// Describes an object for answers about references (the driver's object view); supplied by the scene layer.
using ObjectDescriber = std::function<Json(Object*)>;

// The value at `ref` as Json: plain values as themselves, records as objects of their fields, lists as
// arrays, references through `describeRef` (null when empty).
Json ReadJson(const FieldRef& ref, const ObjectDescriber& describeRef);

// Writes a plain value (int, float, bool, string, vec3 as [x,y,z]). Returns false with *error on a type
// mismatch, or for a read-only view.
bool WritePlainJson(const FieldRef& ref, const Json& value, std::string* error);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

// An enumeration that names its values (EnumNames, found by argument-dependent lookup).
template <class T>
concept HasEnumNames = requires(T value) {
    EnumNames(value);
};

template <class T>
std::string ComponentClassName() {
    if constexpr (std::is_same_v<T, Component>) {
        return "";
    } else {
        return T::kClassName;
    }
}
}  // namespace detail

// ---------------------------------------------------------------- 2. RecordBuilder
template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(TypeInfo& type) : m_type(type) {}
    template <class M>
    RecordBuilder& Field(std::string fieldName, M T::*member) {
        m_type.fields.push_back(FieldInfo{std::move(fieldName), &TypeOf<M>(), [member](void* owner) -> void* {
                                              return &(static_cast<T*>(owner)->*member);
                                          }});
        return *this;
    }

    // A field of type M kept in another object: `locate(T&)` gives its address, or nullptr while that
    // object is not there (the field then reads as an empty M, and a write to it goes nowhere).
    template <class M, class L>
    RecordBuilder& FieldIn(std::string fieldName, L locate) {
        m_type.fields.push_back(FieldInfo{std::move(fieldName), &TypeOf<M>(), [locate](void* owner) -> void* {
                                              if (M* at = locate(*static_cast<T*>(owner))) {
                                                  return at;
                                              }
                                              thread_local M none;
                                              none = M();
                                              return &none;
                                          }});
        return *this;
    }

    // A field of type V (a plain value or a reference) worked out from the owner: `get(const T&)` gives
    // it, `set(T&, V)` takes a write.
    template <class V, class G, class S>
    RecordBuilder& View(std::string fieldName, G get, S set) {
        auto type = std::make_shared<TypeInfo>(TypeOf<V>());
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            type->readOnly = true;
        }
        if constexpr (detail::IsHandle<V>::value) {
            type->getRef = [get](const void* owner) -> Object* {
                const V value = get(*static_cast<const T*>(owner));
                return TypeOf<V>().getRef(&value);
            };
            if constexpr (std::is_same_v<S, std::nullptr_t>) {
                type->setRef = [](void*, Object*) { return false; };
            } else {
                type->setRef = [set](void* owner, Object* o) {
                    V value{};
                    if (!TypeOf<V>().setRef(&value, o)) {
                        return false;
                    }
                    set(*static_cast<T*>(owner), value);
                    return true;
                };
            }
        } else {
            static_assert(std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, bool> ||
                              std::is_same_v<V, std::string> || std::is_same_v<V, glm::vec3>,
                          "a view is of a plain value or a reference");
            type->readView = [get](const void* owner) {
                V value = get(*static_cast<const T*>(owner));
                return ReadJson(FieldRef{&TypeOf<V>(), &value}, nullptr);
            };
            if constexpr (std::is_same_v<S, std::nullptr_t>) {
                type->writeView = [](void*, const Json&, std::string* error) {
                    if (error != nullptr) {
                        *error = "the field is read-only";
                    }
                    return false;
                };
            } else {
                type->writeView = [set](void* owner, const Json& j, std::string* error) {
                    V value{};
                    if (!WritePlainJson(FieldRef{&TypeOf<V>(), &value}, j, error)) {
                        return false;
                    }
                    set(*static_cast<T*>(owner), value);
                    return true;
                };
            }
        }
        m_type.fields.push_back(
            FieldInfo{std::move(fieldName), type.get(), [](void* owner) -> void* { return owner; }, type});
        return *this;
    }
    // The same, read-only.
    template <class V, class G>
    RecordBuilder& View(std::string fieldName, G get) {
        return View<V>(std::move(fieldName), std::move(get), nullptr);
    }

protected:
    TypeInfo& m_type;
};

// ---------------------------------------------------------------- 3. TypeOf<T>
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        if constexpr (std::is_same_v<T, int>) {
            t.kind = Kind::Int;
            t.name = "int";
        } else if constexpr (std::is_enum_v<T> && !detail::HasEnumNames<T>) {
            static_assert(std::is_same_v<std::underlying_type_t<T>, int>,
                          "an enumeration field needs int as its underlying type");
            t.kind = Kind::Int;  // read and written through memcpy (type_info.cpp), never through an int*
            t.name = "int";
        } else if constexpr (std::is_same_v<T, float>) {
            t.kind = Kind::Float;
            t.name = "float";
        } else if constexpr (std::is_same_v<T, bool>) {
            t.kind = Kind::Bool;
            t.name = "bool";
        } else if constexpr (std::is_same_v<T, std::string>) {
            t.kind = Kind::String;
            t.name = "string";
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            t.kind = Kind::Vec3;
            t.name = "vec3";
        } else if constexpr (std::is_same_v<T, Json>) {
            t.kind = Kind::Raw;
            t.name = "json";
        } else if constexpr (std::is_enum_v<T>) {
            t.kind = Kind::Enum;
            t.name = "enum";
            t.enumNames = EnumNames(T{});
            t.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
            t.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            t.kind = Kind::List;
            t.element = &TypeOf<E>();
            t.name = "List<" + t.element->name + ">";
            t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
            t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
            t.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        } else if constexpr (detail::IsVariant<T>::value) {
            t.kind = Kind::Variant;
            t.name = "Variant";
            t.active = [](void* p) -> std::pair<const TypeInfo*, void*> {
                return std::visit(
                    [](auto& alternative) -> std::pair<const TypeInfo*, void*> {
                        return {&TypeOf<std::decay_t<decltype(alternative)>>(), &alternative};
                    },
                    *static_cast<T*>(p));
            };
        } else if constexpr (detail::IsSharedPtr<T>::value) {
            using E = typename T::element_type;
            t.kind = Kind::RecordPtr;
            t.element = &TypeOf<E>();
            t.name = t.element->name;
            t.deref = [](void* p) -> void* { return static_cast<T*>(p)->get(); };
            t.makeNew = [](void* p) { *static_cast<T*>(p) = std::make_shared<E>(); };
            t.reset = [](void* p) { static_cast<T*>(p)->reset(); };
        } else if constexpr (detail::IsHandle<T>::value) {
            using E = std::remove_pointer_t<decltype(std::declval<T>().Get())>;
            if constexpr (std::is_same_v<E, GameObject>) {
                t.kind = Kind::ObjectRef;
                t.name = "GameObject";
            } else {
                t.kind = Kind::ComponentRef;
                t.targetClass = detail::ComponentClassName<E>();
                t.name = t.targetClass.empty() ? "Component" : t.targetClass;
            }
            t.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
            t.setRef = [](void* p, Object* o) {
                if (o == nullptr) {
                    *static_cast<T*>(p) = T();
                    return true;
                }
                auto* typed = dynamic_cast<E*>(o);
                if (typed == nullptr) {
                    return false;
                }
                *static_cast<T*>(p) = T(typed);
                return true;
            };
        } else {
            t.kind = Kind::Record;
            t.name = T::kTypeName;
            RecordBuilder<T> builder(t);
            T::Describe(builder);
        }
        return t;
    }();
    return info;
}

// ---------------------------------------------------------------- 4. Json conversion
// An Int field's value, and a new one: the field may be an int or an enumeration held as an int.
int ReadIntField(const void* address);
void WriteIntField(void* address, int value);

// A float as the shortest decimal that reads back as the same float (0.3f gives 0.3, not 0.30000001192...).
Json FloatToJson(float value);

// ReadJson and WritePlainJson: declared with the builders above.

}  // namespace qs
