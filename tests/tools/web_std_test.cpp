// The web build's shortest float text (cmake/web-std/shortest_float.h), which stands in for
// std::to_chars on emscripten's libc++ 13, against the desktop's own std::to_chars: the same text for
// the values where the two notations meet or the digits are hardest, and for random bit patterns.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "web-std/shortest_float.h"

namespace qs::test {
namespace {

template <class Float>
std::string Desktop(Float value) {
    // std::to_chars writes no terminating zero, so the string is built from the returned end
    // pointer. The shortest text of a double has at most 24 characters, as in
    // -1.7976931348623157e+308.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class Float>
std::string Web(Float value) {
    // A null end means there was no room. It becomes a text that no number has, so a comparison
    // fails with a readable message and no string is built from a null pointer.
    char buffer[512];
    char* end = qs_web_std::ShortestToChars(buffer, buffer + sizeof buffer, value);
    return end != nullptr ? std::string(buffer, end) : std::string("(does not fit)");
}

TEST(WebShortestFloat, MatchesTheStandardLibraryWhereTheFormsMeet) {
    // Fixed notation wins a tie in length: 0.001 has five characters like 1e-03 and stays fixed,
    // while 0.0001 is longer than 1e-04 and gives way to it.
    const float floats[] = {
        0.0f,        -0.0f,           1.0f,        -1.5f,       0.1f,   100.0f,  1e6f,        1e7f,
        12345678.0f, 123456.0f,       1e-4f,       1e-5f,       0.001f, 1e20f,   1e-7f,       3.4028235e38f,
        1e-45f,      1.17549435e-38f, 16777216.0f, 16777217.0f, 0.3f,   2.5e-3f, 9.999999e-5f};
    for (const float f : floats) {
        // Comparing text also tells -0 from 0. The value has to stay a float: widened to double,
        // 0.1f would print as 0.10000000149011612.
        EXPECT_EQ(Web(f), Desktop(f)) << "float " << Desktop(f);
    }
    const double doubles[] = {0.0,
                              1.0,
                              0.1,
                              100.0,
                              1e15,
                              1e16,
                              1e21,
                              1e22,
                              1e23,
                              5e-324,
                              1.7976931348623157e308,
                              123456789012345680.0,
                              2.2250738585072014e-308,
                              9007199254740993.0,
                              1e-5,
                              0.000123,
                              4.35,
                              -7e-10};
    for (const double d : doubles) {
        EXPECT_EQ(Web(d), Desktop(d)) << "double " << Desktop(d);
    }
}

TEST(WebShortestFloat, MatchesTheStandardLibraryOnRandomValues) {
    std::mt19937_64 random(20);  // a fixed seed: the same values every run
    int mismatches = 0;
    // The limit is tested between rounds only, and a round can add three failures, so a run
    // reports at most seven.
    for (int i = 0; i < 40000 && mismatches < 5; ++i) {
        const std::uint64_t bits = random();
        const auto bits32 = static_cast<std::uint32_t>(bits);
        float f = 0;
        double d = 0;
        std::memcpy(&f, &bits32, sizeof f);
        std::memcpy(&d, &bits, sizeof d);
        // and values of the game's own sizes: metres, seconds, coins
        const float near = static_cast<float>(static_cast<std::int64_t>(bits % 2000000) - 1000000) / 1000.0f;
        // Random bits spread over all exponents and seldom give everyday sizes; near adds
        // thousandths from -1000 to 999.999.
        for (const float value : {f, near}) {
            if (std::isfinite(value) && Web(value) != Desktop(value)) {
                ++mismatches;
                ADD_FAILURE() << "float: desktop " << Desktop(value) << ", web " << Web(value);
            }
        }
        if (std::isfinite(d) && Web(d) != Desktop(d)) {
            ++mismatches;
            ADD_FAILURE() << "double: desktop " << Desktop(d) << ", web " << Web(d);
        }
    }
}

TEST(WebShortestFloat, WritesNothingWhereTheTextDoesNotFit) {
    char buffer[8] = "xxxxxxx";
    // Four characters of room for a text of seven: the call has to return null and leave the
    // buffer as it was.
    EXPECT_EQ(qs_web_std::ShortestToChars(buffer, buffer + 4, 123.456f), nullptr);
    EXPECT_STREQ(buffer, "xxxxxxx");
    // An exact fit must succeed, since the end of the range is exclusive and no terminator is
    // needed.
    char* end = qs_web_std::ShortestToChars(buffer, buffer + 7, 123.456f);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(buffer, end), "123.456");
}

}  // namespace
}  // namespace qs::test
