#pragma once
// The rules of the cross-promotion feeds that the manager and both views share: which "ad" elements are
// shown, how one is picked, and which store links may be opened.
//
// A feed is XML; every "ad" element, at any depth and in document order, is one advertised app with three
// child elements, each read as its whole inner text, unchanged:
//   "adpackagename"  the app's store identifier: an ad for the running app itself is never shown
//   "adstorelink"    opened when the player taps the ad
//   "adimagelink"    the icon (icon feed) or the full-screen picture (pop-up feed), over https

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/xml_document.h"

namespace qs {

inline constexpr const char* kFeedAdElement = "ad";
inline constexpr const char* kFeedPackageName = "adpackagename";
inline constexpr const char* kFeedStoreLink = "adstorelink";
inline constexpr const char* kFeedImageLink = "adimagelink";

struct FeedAd {
    std::string packageName;
    std::string storeLink;
    std::string imageLink;
};

// The own-app filter: walks the "ad" elements of `feed` in order and takes out of the document every one
// whose "adpackagename" equals `ownId` exactly, looking at the same position again after a removal (so
// adjacent entries all go). An element lacking one of its three children is taken out too, with one line
// to `log` naming the feed (`feedName`) and the child it lacks, for the first ten of a walk; one more line
// then says how many more were skipped. An "ad" nested inside one that goes, goes with it. Returns the
// elements left, in order. Linear in the size of the feed.
std::vector<XmlElement> RemoveUnshownAds(XmlDocument& feed, const std::string& ownId,
                                         const std::string& feedName,
                                         const std::function<void(const std::string&)>& log);

// The three texts of an element (empty where a child is missing).
FeedAd ReadFeedAd(const XmlElement& ad);

// Whether a link from a feed may be opened: an https address with a host (no user part), or a store
// link of the form the game itself uses, "market://details?id=" and a package name.
bool IsOpenableFeedLink(std::string_view link);

// The log line for a refused link.
std::string RefusedLinkLine(std::string_view link);

}  // namespace qs
