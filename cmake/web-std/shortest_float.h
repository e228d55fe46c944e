// The shortest round-trip text of a float or double, as std::to_chars(first, last, value) writes it: the
// fewest digits that read back to the same value, in fixed or scientific notation, whichever is shorter
// (fixed on a tie; an integer in fixed notation with its exact digits). The web build's <charconv>
// (cmake/web-std/charconv) gives std::to_chars this way, as emscripten 3.1.6's libc++ 13 converts only
// integers; tests/tools/web_std_test.cpp checks it against the desktop's standard library.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qs_web_std {

template <class Float>
Float ReadBack(const char* text);
template <>
inline float ReadBack<float>(const char* text) {
    return std::strtof(text, nullptr);
}
template <>
inline double ReadBack<double>(const char* text) {
    return std::strtod(text, nullptr);
}

// The finite value's shortest digits (no sign, no point) and its decimal exponent.
template <class Float>
void Shortest(Float value, char* digits, int* exponent) {
    char text[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        if (ReadBack<Float>(text) == value) {
            break;
        }
    }
    // text is "[-]d[.ddd]e[+-]xx".
    const char* p = text[0] == '-' ? text + 1 : text;
    int n = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            digits[n++] = *p;
        }
    }
    digits[n] = '\0';
    *exponent = std::atoi(p + 1);
}

// Writes the shortest form of the finite `value` to [first, last): the end of what it wrote, or null when
// it does not fit (nothing written then).
template <class Float>
char* ShortestToChars(char* first, char* last, Float value) {
    char out[400];
    int length = 0;
    if (value == 0) {
        length = std::signbit(value) ? 2 : 1;
        std::memcpy(out, std::signbit(value) ? "-0" : "0", length);
    } else {
        char digits[24];
        int exponent = 0;
        Shortest(value, digits, &exponent);
        const int n = static_cast<int>(std::strlen(digits));
        const char* sign = value < 0 ? "-" : "";
        char scientific[40];
        if (n == 1) {
            std::snprintf(scientific, sizeof scientific, "%s%ce%c%02d", sign, digits[0],
                          exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        } else {
            std::snprintf(scientific, sizeof scientific, "%s%c.%se%c%02d", sign, digits[0], digits + 1,
                          exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        }
        char fixed[400];
        int f = 0;
        for (const char* s = sign; *s != '\0'; ++s) {
            fixed[f++] = *s;
        }
        if (exponent >= n - 1) {
            // An integer: its exact digits, as printf's %.0f writes them (and as libstdc++ does), not the
            // shortest digits padded with zeros; the length is the same.
            f = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value));
        } else if (exponent >= 0) {  // a point inside the digits
            for (int i = 0; i < n; ++i) {
                if (i == exponent + 1) {
                    fixed[f++] = '.';
                }
                fixed[f++] = digits[i];
            }
        } else {  // 0.000ddd
            fixed[f++] = '0';
            fixed[f++] = '.';
            for (int i = 0; i < -exponent - 1; ++i) {
                fixed[f++] = '0';
            }
            for (int i = 0; i < n; ++i) {
                fixed[f++] = digits[i];
            }
        }
        fixed[f] = '\0';
        const int s = static_cast<int>(std::strlen(scientific));
        const bool useFixed = f <= s;
        length = useFixed ? f : s;
        std::memcpy(out, useFixed ? fixed : scientific, length);
    }
    if (last - first < length) {
        return nullptr;
    }
    std::memcpy(first, out, length);
    return first + length;
}

}  // namespace qs_web_std
