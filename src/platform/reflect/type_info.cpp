/*
 * Converts fields to and from JSON through their type tables, given a typed address. Reading
 * recurses: records, lists, variants and shared pointers each hand a new type and address back to
 * the reader until a plain value, a raw JSON value, a view or an object reference ends the
 * descent. Writing does not recurse into containers; it checks the JSON against one field's kind
 * and stores it only once the whole value has been accepted. Both directions try a view's own
 * functions before looking at the kind. Nothing is kept between calls.
 */
#include "platform/reflect/type_info.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/reflect/json_text.h"

namespace qs {

// JSON has no NaN or infinity, so those become null. Otherwise the shortest float text is parsed
// again as a double: 0.1f gives "0.1" and then the double 0.1, whereas widening the float directly
// would expose its extra binary digits.
Json FloatToJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminating zero, so the text is copied into a string before strtod reads
    // it.
    return Json(std::strtod(std::string(buffer, result.ptr).c_str(), nullptr));
}

// Copying bytes lets the same code serve an enumeration stored as an int, which strict aliasing
// forbids reading through an int pointer.
int ReadIntField(const void* address) {
    int value = 0;
    std::memcpy(&value, address, sizeof value);
    return value;
}

void WriteIntField(void* address, int value) {
    std::memcpy(address, &value, sizeof value);
}

Json ReadJson(const FieldRef& ref, const ObjectDescriber& describeRef) {
    const TypeInfo& t = *ref.type;
    // Must come before the switch: a view keeps the kind of its value, but its address is the
    // owner's, so casting that address by kind would read the wrong memory.
    if (t.readView) {
        return t.readView(ref.address);
    }
    switch (t.kind) {
        case Kind::Int:
            return ReadIntField(ref.address);
        case Kind::Float:
            return FloatToJson(*static_cast<const float*>(ref.address));
        case Kind::Bool:
            return *static_cast<const bool*>(ref.address);
        case Kind::String:
            return *static_cast<const std::string*>(ref.address);
        case Kind::Vec3: {
            const auto& v = *static_cast<const glm::vec3*>(ref.address);
            return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)});
        }
        case Kind::Raw:
            return *static_cast<const Json*>(ref.address);
        case Kind::Enum: {
            const int v = t.enumGet(ref.address);
            // A stored number without a name reads as null; with two names, 0 and 1 are valid and
            // 2 is not.
            if (v < 0 || static_cast<std::size_t>(v) >= t.enumNames.size()) {
                return nullptr;
            }
            return t.enumNames[static_cast<std::size_t>(v)];
        }
        case Kind::Record: {
            Json out = Json::object();
            for (const auto& f : t.fields) {
                out[f.name] = ReadJson(FieldRef{f.type, f.address(ref.address)}, describeRef);
            }
            return out;
        }
        case Kind::Variant: {
            // Only the value of the active alternative is returned; the JSON does not say which
            // alternative it was.
            const auto [type, address] = t.active(ref.address);
            return ReadJson(FieldRef{type, address}, describeRef);
        }
        case Kind::RecordPtr: {
            void* target = t.deref(ref.address);
            if (target == nullptr) {
                return nullptr;
            }
            return ReadJson(FieldRef{t.element, target}, describeRef);
        }
        case Kind::List: {
            Json out = Json::array();
            const std::size_t n = t.size(ref.address);
            for (std::size_t i = 0; i < n; ++i) {
                out.push_back(ReadJson(FieldRef{t.element, t.at(ref.address, i)}, describeRef));
            }
            return out;
        }
        case Kind::ObjectRef:
        case Kind::ComponentRef: {
            Object* o = t.getRef(ref.address);
            if (o == nullptr) {
                return nullptr;
            }
            // A reference is not descended into. Without a describer, true just says that it is
            // set.
            return describeRef ? describeRef(o) : Json(true);
        }
    }
    return nullptr;
}

namespace {
// Refuses numbers outside the float range before narrowing, such as 1e39, and leaves the output
// untouched on failure.
bool ReadFloat(const Json& v, float* out) {
    if (!v.is_number()) {
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        return false;
    }
    *out = static_cast<float>(d);
    return true;
}
}  // namespace

bool WritePlainJson(const FieldRef& ref, const Json& value, std::string* error) {
    const TypeInfo& t = *ref.type;
    // Gives every mismatch the same wording and returns false, so a case can return its result
    // directly. The error pointer may be null.
    auto fail = [&](const char* expected) {
        if (error) {
            *error = std::string("expected ") + expected + ", got " + JsonExcerpt(value);
        }
        return false;
    };
    if (t.writeView) {
        return t.writeView(ref.address, value, error);
    }
    switch (t.kind) {
        case Kind::Int: {
            // Unsigned values also count as integers, so this test has to come first:
            // 18446744073709551615 read as int64_t would become -1 and pass the range check below.
            if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) {
                return fail("a 32-bit integer");
            }
            if (value.is_number_integer()) {
                const auto v = value.get<int64_t>();
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    return fail("a 32-bit integer");
                }
                WriteIntField(ref.address, static_cast<int>(v));
                return true;
            }
            if (value.is_number_float()) {
                const double d = value.get<double>();
                // Whole-valued floats are accepted, so 3.0 stores 3 while 2.5 is refused.
                if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0) {
                    WriteIntField(ref.address, static_cast<int>(d));
                    return true;
                }
            }
            return fail("an integer");
        }
        case Kind::Float: {
            float f = 0;
            if (!ReadFloat(value, &f)) {
                return fail("a finite number");
            }
            *static_cast<float*>(ref.address) = f;
            return true;
        }
        case Kind::Bool:
            if (!value.is_boolean()) {
                return fail("true or false");
            }
            *static_cast<bool*>(ref.address) = value.get<bool>();
            return true;
        case Kind::String:
            if (!value.is_string()) {
                return fail("a string");
            }
            *static_cast<std::string*>(ref.address) = value.get<std::string>();
            return true;
        case Kind::Vec3: {
            // Filled locally so that a bad third component cannot leave the field half written.
            glm::vec3 v{};
            if (!value.is_array() || value.size() != 3 || !ReadFloat(value[0], &v.x) ||
                !ReadFloat(value[1], &v.y) || !ReadFloat(value[2], &v.z)) {
                return fail("[x, y, z]");
            }
            *static_cast<glm::vec3*>(ref.address) = v;
            return true;
        }
        case Kind::Raw:
            *static_cast<Json*>(ref.address) = value;
            return true;
        case Kind::Enum: {
            // The string test in the loop condition guards get_ref, which throws on another JSON
            // type. Matching is exact, including case.
            for (std::size_t i = 0; value.is_string() && i < t.enumNames.size(); ++i) {
                if (value.get_ref<const std::string&>() == t.enumNames[i]) {
                    t.enumSet(ref.address, static_cast<int>(i));
                    return true;
                }
            }
            std::string names;
            for (const char* n : t.enumNames) {
                // Dumping each name adds quotes, giving a message such as: expected one of "low",
                // "high", got "mid".
                names += (names.empty() ? "" : ", ") + Json(n).dump();
            }
            return fail(("one of " + names).c_str());
        }
        // Containers, variants and references end here, with the field unchanged.
        default:
            if (error) {
                *error = "a " + t.name + " is not a plain value";
            }
            return false;
    }
}

}  // namespace qs
