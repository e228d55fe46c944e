// Replays the cross-promotion feed fuzz target's corpus (fuzz/corpus/cross_promotion_feed/) in every
// test build, so that each input found stays fixed; the target aborts on a broken promise.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../fuzz/cross_promotion_feed_fuzz.cpp"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(CrossPromotionFeedFuzzCorpus, EveryInputKeepsThePromises) {
    const auto corpus = GameAssetsDir().parent_path() / "fuzz" / "corpus" / "cross_promotion_feed";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "read no corpus at " << corpus;
}

}  // namespace
}  // namespace qs::test
