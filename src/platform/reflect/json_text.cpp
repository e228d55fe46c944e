#include "platform/reflect/json_text.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qs {

namespace {

// Members at which an object under construction starts indexing its keys; below it a scan is cheaper.
constexpr std::size_t kIndexFrom = 16;

// A SAX consumer that builds the value itself, without recursion: a stack of the open containers, each
// object with an index of its keys once it has a few.
class BoundedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BoundedBuilder(std::size_t maxDepth) : m_maxDepth(maxDepth) {}

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return Put(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) { return Put(Json(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return Put(Json(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return Put(Json(value)) != nullptr; }
    bool string(string_t& value) { return Put(Json(std::move(value))) != nullptr; }
    bool binary(binary_t& value) { return Put(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(string_t& name) {
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        m_error = JsonTextError::NotJson;
        return false;
    }

    JsonTextError error() const { return m_error; }
    Json& root() { return m_root; }

private:
    struct Frame {
        Json* value = nullptr;
        std::string key;                                                      // of the member being read
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;  // key -> member position
    };

    bool Open(Json container) {
        if (m_open.size() >= m_maxDepth) {
            m_error = JsonTextError::TooDeep;
            return false;
        }
        Json* slot = Put(std::move(container));
        m_open.push_back(Frame{slot, {}, nullptr});
        return true;
    }

    bool Close() {
        m_open.pop_back();
        return true;
    }

    // Places a value where the parser stands and returns where it now lives. A container's members
    // never move while it is open: only the innermost open container grows.
    Json* Put(Json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame& top = m_open.back();
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& members = top.value->get_ref<Json::object_t&>();
        if (const std::size_t at = Find(top, members); at < members.size()) {
            auto& member = *(members.begin() + static_cast<std::ptrdiff_t>(at));
            member.second = std::move(value);  // a repeated key: first place, last value
            return &member.second;
        }
        members.emplace_back(std::move(top.key), std::move(value));
        if (top.index != nullptr) {
            top.index->emplace(members.back().first, members.size() - 1);
        } else if (members.size() >= kIndexFrom) {
            top.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            std::size_t i = 0;
            for (const auto& member : members) {
                top.index->emplace(member.first, i++);
            }
        }
        return &members.back().second;
    }

    // The position of the member named top.key, or members.size() when there is none.
    static std::size_t Find(const Frame& top, const Json::object_t& members) {
        if (top.index != nullptr) {
            const auto it = top.index->find(top.key);
            return it != top.index->end() ? it->second : members.size();
        }
        std::size_t i = 0;
        for (const auto& member : members) {
            if (member.first == top.key) {
                return i;
            }
            ++i;
        }
        return members.size();
    }

    std::size_t m_maxDepth;
    std::vector<Frame> m_open;
    Json m_root;
    JsonTextError m_error = JsonTextError::None;
};

}  // namespace

JsonTextError ParseBoundedJson(std::string_view text, std::size_t maxDepth, Json* out) {
    BoundedBuilder builder(maxDepth);
    const bool ok = Json::sax_parse(text, &builder);
    if (!ok) {
        return builder.error() == JsonTextError::None ? JsonTextError::NotJson : builder.error();
    }
    *out = std::move(builder.root());
    return JsonTextError::None;
}

std::string TextExcerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // back to the start of the UTF-8 sequence it would split
    }
    return std::string(text.substr(0, cut)) + "...";
}

std::string JsonExcerpt(const Json& value, std::size_t maxBytes) {
    return TextExcerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace), maxBytes);
}

}  // namespace qs
