#pragma once
// Filling the scene's texts in: a "{0}" in a text is where its number or name goes, and numbers are
// written as a player reads them.

#include <cstdint>
#include <string>

namespace qs {

// `format` with its first "{0}" replaced by `value` (the whole format when it has none).
inline std::string FillIn(const std::string& format, const std::string& value) {
    const std::size_t at = format.find("{0}");
    if (at == std::string::npos) {
        return format;
    }
    return format.substr(0, at) + value + format.substr(at + 3);
}

// A whole number with its thousands grouped: 9800 is "9,800", -1234567 is "-1,234,567".
inline std::string GroupedNumber(int value) {
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return wide < 0 ? "-" + out : out;
}

}  // namespace qs
