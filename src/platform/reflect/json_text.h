#pragma once
// JSON text from outside the game (automation requests, files a person may have edited): read with a
// bound on nesting, in time linear in the text, and quoted back in short excerpts.
//
// ParseBoundedJson gives exactly what Json::parse gives (the same members in the same order, a repeated
// key keeping its first place and its last value, the same number types), with two differences:
//   - arrays and objects nested deeper than `maxDepth` are refused before any value is built, so that
//     nothing recursive (copies, comparisons, dumps, destruction) ever meets a hostile depth;
//   - a repeated key is found through a hash index instead of a scan of the object's members, so an
//     object with very many keys costs time in proportion to its size, not to its square.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/reflect/type_info.h"

namespace qs {

enum class JsonTextError {
    None,
    NotJson,  // not one whole JSON value (syntax, invalid UTF-8, a number beyond the double range)
    TooDeep,  // valid so far, but arrays and objects nest deeper than allowed
};

// Parses `text` as one JSON value into *out. Depth counts open arrays and objects: `[]` is 1, `{"a":[]}`
// 2; scalars add nothing. On failure *out is left unchanged.
JsonTextError ParseBoundedJson(std::string_view text, std::size_t maxDepth, Json* out);

// A value as compact JSON, cut to at most about `maxBytes` bytes with "..." when longer: for quoting
// what a request held in an error without echoing a hostile value whole.
std::string JsonExcerpt(const Json& value, std::size_t maxBytes = 120);

// `text` cut to at most `maxBytes` bytes (never inside a UTF-8 sequence) with "..." when longer.
std::string TextExcerpt(std::string_view text, std::size_t maxBytes = 120);

}  // namespace qs
