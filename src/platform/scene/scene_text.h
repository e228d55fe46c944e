#pragma once
// The text of scene and prefab files: a reader that never recurses and takes time linear in the text's
// length, and the one layout every scene file is written in.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/reflect/type_info.h"

namespace qs {

// How deep values may nest in a scene or prefab file (an array or an object opens a level; a file's
// outermost object is level 1). Scene objects nested 128 deep through "children" sit at level 258, with
// room to spare for the values of their fields.
constexpr int kMaxSceneTextDepth = 512;

// Parses JSON text. A value nested deeper than kMaxSceneTextDepth is not built: it stands in the result
// as a discarded value (Json::is_discarded), so that whoever reads that spot reports it with the object
// and field it belongs to, and nothing recursive ever meets the deep part. A key written twice keeps its
// first place and its last value. False with *error (the line and column) when the text is not JSON.
bool ParseSceneText(std::string_view text, Json* out, std::string* error);

// Scene file layout: two-space indents, one key a line; a list of numbers always on one line; any other
// list or object on one line when that line fits in 110 columns, unless it is a list of two or more
// objects (components, children, records) or an object that has "children"; a final newline. Stable: the
// text of a parsed layout is the same layout again.
std::string FormatSceneText(const Json& value);

// A short quotation of a value for error texts: at most about `limit` characters, never the whole of a
// big value.
std::string QuoteJson(const Json& value, std::size_t limit = 60);

}  // namespace qs
