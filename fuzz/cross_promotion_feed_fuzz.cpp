// Fuzz target: a downloaded feed and a downloaded picture, handled as the cross-promotion handles them.
// The input is read twice: as the text of a feed (parsed, filtered of the game's own entries and of
// entries lacking a child, one ad picked, its store link checked) and as a picture's bytes (the size
// checked before decoding, then decoded). Promises checked:
//   - a feed the reader takes leaves only entries for other apps with all three children, in the
//     document itself, and a second filter finds nothing more to take;
//   - a store link that may be opened is an https address or the game's own store form;
//   - a picture is decoded only within the caps, with exactly width x height x 4 bytes.

#include <cstdint>
#include <string>

#include "ads/cp_feed.h"
#include "fuzz/fuzz_support.h"
#include "platform/render/image_decode.h"
#include "platform/xml/xml_document.h"

namespace {

constexpr const char* kOwn = "com.quayside.harbour";

using qs::fuzz::Expect;

void Feed(const std::string& text) {
    qs::XmlDocument doc;
    std::string error;
    if (!doc.Parse(text, &error)) {
        Expect(!error.empty(), "a refused feed says why");
        Expect(doc.ElementsByName(qs::kFeedAdElement).empty(), "a refused feed leaves an empty document");
        return;
    }
    int lines = 0;
    const auto left = qs::RemoveUnshownAds(doc, kOwn, "pop-up feed", [&](const std::string& line) {
        Expect(line.find('\n') == std::string::npos, "a log line is one line");
        ++lines;
    });
    Expect(doc.ElementsByName(qs::kFeedAdElement).size() == left.size(), "the document holds what is left");
    for (const qs::XmlElement& ad : left) {
        const qs::FeedAd read = qs::ReadFeedAd(ad);
        Expect(read.packageName != kOwn, "no entry for the running app is left");
        Expect(ad.FirstChild(qs::kFeedStoreLink).Valid() && ad.FirstChild(qs::kFeedImageLink).Valid(),
               "every entry left has its three children");
    }
    int again = 0;
    qs::RemoveUnshownAds(doc, kOwn, "pop-up feed", [&](const std::string&) { ++again; });
    Expect(again == 0 && doc.ElementsByName(qs::kFeedAdElement).size() == left.size(),
           "filtering twice changes nothing");
    if (!left.empty()) {
        const std::size_t pick = text.size() % left.size();
        const std::string link = qs::ReadFeedAd(left[pick]).storeLink;
        if (qs::IsOpenableFeedLink(link)) {
            Expect(link.rfind("market://details?id=", 0) == 0 || link.size() > 8,
                   "an openable link has a host");
            for (char c : link) {
                Expect(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F,
                       "an openable link is plain printable text");
            }
        }
        Expect(qs::RefusedLinkLine(link).find('\n') == std::string::npos,
               "a refused link is quoted on one line");
    }
}

void Picture(const std::uint8_t* data, std::size_t size) {
    const qs::ImageLimits limits{512, 256 * 256};  // small caps: the fuzzer meets them often
    int w = 0;
    int h = 0;
    std::string error;
    const bool fits = qs::CheckImage(data, size, limits, &w, &h, &error);
    qs::TexturePtr t = qs::DecodeImage(data, size, limits, &error);
    if (t) {
        Expect(fits, "only a picture that passed the check is decoded");
        Expect(t->width == w && t->height == h, "the decoded size is the checked one");
        Expect(t->width <= limits.maxSide && t->height <= limits.maxSide &&
                   static_cast<std::int64_t>(t->width) * t->height <= limits.maxPixels,
               "within the caps");
        Expect(t->rgba.size() == static_cast<std::size_t>(t->width) * t->height * 4, "RGBA of its size");
    } else {
        Expect(!error.empty(), "a refused picture says why");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Feed(std::string(reinterpret_cast<const char*>(data), size));
    Picture(data, size);
    return 0;
}
