/*
 * Turns scene JSON text into a Json tree and turns trees back into text, either laid out as a file
 * or cut short for a message. Parsing is event driven: the library's SAX reader calls the builder,
 * which keeps a stack of the open containers and writes each value straight into its final place
 * in the tree. Containers past the depth limit become discarded marks rather than errors, and the
 * quoting code knows how to print such a mark. The file writer picks one line or several for each
 * value by its shape and by the width left.
 */
#include "platform/scene/scene_text.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qs {

namespace {

using ObjectEntries = Json::object_t::Container;

// Builds the document from the parser's events with an explicit stack. Keys go straight to the end of
// their object (the ordered object's own insertion searches every key first, which would make an object
// of n keys cost n squared); big objects keep an index of their keys to find a repeated one.
class SceneTextBuilder {
public:
    explicit SceneTextBuilder(Json* root) : m_root(root) {}

    // Value events all end in Scalar or Open and return true, which tells the reader to go on;
    // only parse_error returns false.
    bool null() { return Scalar(Json(nullptr)); }
    bool boolean(bool value) { return Scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
        return Scalar(Json(value));
    }
    bool string(Json::string_t& value) { return Scalar(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Scalar(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*size*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Finds or adds the entry for a key and leaves its address in m_slot for the value event that
    // follows. A repeated key reuses its entry, so {"a": 1, "b": 2, "a": 3} gives a = 3, still in
    // front of b.
    bool key(Json::string_t& name) {
        if (m_skipping > 0) {
            return true;
        }
        Frame& f = m_stack.back();
        ObjectEntries& entries = f.value->get_ref<Json::object_t&>();
        std::size_t at = entries.size();
        if (f.index) {
            if (auto it = f.index->find(name); it != f.index->end()) {
                at = it->second;
            }
        } else {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].first == name) {
                    at = i;
                    break;
                }
            }
        }
        if (at == entries.size()) {
            // The entry takes a copy of the name, because the index below may take the original by
            // move; the two steps cannot swap.
            entries.emplace_back(name, Json());
            if (f.index) {
                f.index->emplace(std::move(name), at);
            } else if (entries.size() > kIndexFrom) {
                // The 17th key brings the size past kIndexFrom, and the index is then filled with
                // all 17 positions. Positions stay right because entries are only ever appended.
                f.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    f.index->emplace(entries[i].first, i);
                }
            }
        }
        m_slot = &entries[at].second;
        return true;
    }

    // Strips the library's prefixes in two steps: first the bracketed tag, then the "parse error
    // at line ..." part up to its colon, so the example below ends as "syntax error ...".
    // Returning false ends the parse.
    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error ..." and the
        // like: keep what is wrong; where it is comes from the position.
        std::string what = ex.what();
        if (const auto tag = what.find("] "); tag != std::string::npos) {
            what = what.substr(tag + 2);
        }
        if (what.starts_with("parse error at line")) {
            if (const auto colon = what.find(": "); colon != std::string::npos) {
                what = what.substr(colon + 2);
            }
        }
        if (what.size() > 200) {
            what = what.substr(0, 200) + "...";
        }
        m_error = what;
        m_errorAt = position;
        return false;
    }

    const std::string& error() const { return m_error; }
    std::size_t errorAt() const { return m_errorAt; }

private:
    static constexpr std::size_t kIndexFrom = 16;

    // One open container. The pointer goes into the tree itself and stays good because only the
    // innermost open container grows; a parent's storage cannot move until its child has been
    // closed.
    struct Frame {
        Json* value = nullptr;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;  // big objects only
    };

    // Where the next value goes: the document itself, the end of the open list, or the key just read.
    Json* Place() {
        if (m_stack.empty()) {
            return m_root;
        }
        Json* top = m_stack.back().value;
        if (top->is_array()) {
            auto& items = top->get_ref<Json::array_t&>();
            items.emplace_back();
            return &items.back();
        }
        return m_slot;
    }

    // Inside a skipped value the scalar is dropped without calling Place, which would otherwise
    // add an element or overwrite the slot.
    bool Scalar(Json value) {
        if (m_skipping == 0) {
            *Place() = std::move(value);
        }
        return true;
    }

    // Puts an empty container in its place and makes it the innermost one. With kMaxSceneTextDepth
    // containers already open, the next one is not built, and it gets no frame.
    bool Open(Json empty) {
        if (m_skipping > 0) {
            ++m_skipping;
            return true;
        }
        Json* at = Place();
        if (static_cast<int>(m_stack.size()) >= kMaxSceneTextDepth) {
            // Too deep: a mark in its place, and the parser walks past the rest without building it.
            *at = Json(Json::value_t::discarded);
            m_skipping = 1;
            return true;
        }
        *at = std::move(empty);
        m_stack.push_back(Frame{at, nullptr});
        return true;
    }

    // Mirrors Open: a skipped container has no frame, so closing it only lowers the count. For a
    // too deep [[1]] the count goes 1, 2, 1, 0, and the next value is built normally.
    bool Close() {
        if (m_skipping > 0) {
            --m_skipping;
            return true;
        }
        m_stack.pop_back();
        return true;
    }

    Json* m_root;
    // Set by key and used by the very next value; adding another key to the object may move the
    // entries and leave it stale.
    Json* m_slot = nullptr;
    std::vector<Frame> m_stack;
    std::size_t m_skipping = 0;  // levels open inside a value too deep to build
    std::string m_error;
    std::size_t m_errorAt = 0;
};

// ---------------------------------------------------------------- layout

constexpr std::size_t kLineWidth = 110;

// True for an empty array too, though Write has dealt with empty values before it asks.
bool AllNumbers(const Json& j) {
    return j.is_array() && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
}

// Whether a value may be written on one line at all (if it fits).
bool MayInline(const Json& j) {
    // An object with "children" is spread over lines however short it is, and so is everything
    // that contains it, since the answer is passed up through the recursion.
    if (j.is_object()) {
        if (j.contains("children")) {
            return false;
        }
        return std::all_of(j.begin(), j.end(),
                           [](const Json& e) { return !e.is_structured() || MayInline(e); });
    }
    if (j.is_array()) {
        const auto objects = std::count_if(j.begin(), j.end(), [](const Json& e) { return e.is_object(); });
        // Two or more objects directly in a list get separate lines; a list with a single object
        // may still fit on one.
        if (objects >= 2) {
            return false;
        }
        return std::all_of(j.begin(), j.end(),
                           [](const Json& e) { return !e.is_structured() || MayInline(e); });
    }
    return true;
}

// Appends the one-line form; false as soon as it passes `limit` characters in all.
bool AppendInline(const Json& j, std::string& out, std::size_t limit) {
    if (!j.is_structured()) {
        out += j.dump();
        return out.size() <= limit;
    }
    out += j.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        out += first ? "" : ", ";
        first = false;
        if (j.is_object()) {
            out += Json(it.key()).dump() + ": ";
        }
        if (!AppendInline(it.value(), out, limit)) {
            return false;
        }
    }
    out += j.is_object() ? "}" : "]";
    return out.size() <= limit;
}

// Writes a value whose first character lands at `column`; `depth` sets the indentation of its
// elements and closing bracket, two spaces a level. The caller has already written the indentation
// and key.
void Write(const Json& j, std::size_t depth, std::size_t column, std::string& out) {
    if (!j.is_structured() || j.empty()) {
        out += j.dump();
        return;
    }
    if (AllNumbers(j)) {
        // Lists of numbers stay on one line at any length, as npos can never be passed.
        AppendInline(j, out, std::string::npos);
        return;
    }
    if (MayInline(j)) {
        std::string line;
        // The min keeps the unsigned subtraction from wrapping when the column is already past the
        // line width; the limit is then 0 and the value is broken over lines.
        if (AppendInline(j, line, kLineWidth - std::min(column, kLineWidth))) {
            out += line;
            return;
        }
    }
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) {
            out += ",\n";
        }
        first = false;
        out.append((depth + 1) * 2, ' ');
        std::size_t at = (depth + 1) * 2;
        if (j.is_object()) {
            const std::string key = Json(it.key()).dump() + ": ";
            out += key;
            at += key.size();
        }
        // A value that is not last on its line leaves room for the comma after it.
        const bool last = std::next(it) == j.end();
        // For "position" at depth 1 the indentation is 4 and the key with its colon and space 12,
        // so the value starts at 16; with a comma to follow, 17 is passed and 93 characters
        // remain.
        Write(it.value(), depth + 1, at + (last ? 0 : 1), out);
    }
    out += "\n";
    out.append(depth * 2, ' ');
    out += j.is_object() ? "}" : "]";
}

// ---------------------------------------------------------------- quotation

void Quote(const Json& j, std::string& out, std::size_t limit) {
    struct Open {
        const Json* value;
        std::size_t next;
    };
    auto scalar = [&](const Json& v) {
        if (v.is_discarded()) {
            out += "(nested too deep)";
        } else if (v.is_string() && v.get_ref<const std::string&>().size() > limit) {
            out += Json(v.get_ref<const std::string&>().substr(0, limit)).dump();
        } else {
            out += v.dump();
        }
    };
    if (!j.is_structured()) {
        scalar(j);
        return;
    }
    std::vector<Open> stack{{&j, 0}};
    out += j.is_object() ? "{" : "[";
    while (!stack.empty() && out.size() <= limit) {
        Open& top = stack.back();
        const Json& v = *top.value;
        // All elements are written, or there were none: this closes the bracket that was written
        // when the frame was pushed.
        if (top.next == v.size()) {
            out += v.is_object() ? "}" : "]";
            stack.pop_back();
            continue;
        }
        if (top.next > 0) {
            out += ", ";
        }
        const Json* element = nullptr;
        if (v.is_object()) {
            const ObjectEntries& entries = v.get_ref<const Json::object_t&>();
            const auto& entry = entries[top.next];
            out += Json(entry.first).dump() + ": ";
            element = &entry.second;
        } else {
            element = &v.get_ref<const Json::array_t&>()[top.next];
        }
        // Must come before the push below, which may move the stack's storage and leave `top`
        // dangling.
        ++top.next;
        if (element->is_structured()) {
            out += element->is_object() ? "{" : "[";
            stack.push_back({element, 0});
        } else {
            scalar(*element);
        }
    }
}

}  // namespace

// Writes *out only on success, so a failed parse leaves the caller's value alone; `error` may be
// null. Text nested too deep still succeeds, with discarded marks in the tree for the caller to
// look for.
bool ParseSceneText(std::string_view text, Json* out, std::string* error) {
    Json result;
    SceneTextBuilder builder(&result);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) {
        if (error) {
            // Line and column (from 1) of the byte the reader stopped at.
            const std::string_view before = text.substr(0, std::min(builder.errorAt(), text.size()));
            const std::size_t line =
                1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
            const std::size_t lineStart = before.rfind('\n');
            const std::size_t column =
                lineStart == std::string_view::npos ? before.size() : before.size() - lineStart - 1;
            *error = "line " + std::to_string(line) + ", column " +
                     std::to_string(std::max<std::size_t>(column, 1)) + ": " +
                     (builder.error().empty() ? "not JSON" : builder.error());
        }
        return false;
    }
    *out = std::move(result);
    return true;
}

// Starts at depth 0 and column 0 and ends the text with one newline, which Write itself never adds
// after a value.
std::string FormatSceneText(const Json& value) {
    std::string out;
    Write(value, 0, 0, out);
    out += "\n";
    return out;
}

std::string QuoteJson(const Json& value, std::size_t limit) {
    std::string out;
    Quote(value, out, limit);
    // A value that fits exactly is left whole; a longer one is cut to `limit` bytes plus the dots,
    // so the result is at most limit + 3 bytes.
    if (out.size() > limit) {
        out.resize(limit);
        out += "...";
    }
    return out;
}

}  // namespace qs
