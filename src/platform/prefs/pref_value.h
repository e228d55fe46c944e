#pragma once
// A preference value: a 32-bit int, a float or a string, by key.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace qs {

using PrefValue = std::variant<int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue>;

}  // namespace qs
