// The feed rules the cross-promotion manager and views share: the own-app filter (adjacent entries
// included), entries lacking a child skipped with one line, and which store links may be opened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/cp_feed.h"
#include "support/cp_server.h"

namespace qs::test {
namespace {

constexpr const char* kOwn = "com.quayside.harbour";

std::vector<std::string> Packages(const std::vector<XmlElement>& ads) {
    std::vector<std::string> out;
    for (const auto& ad : ads) {
        out.push_back(ReadFeedAd(ad).packageName);
    }
    return out;
}

TEST(CrossPromotionFeedTest, TheOwnAppFilterRemovesEveryOwnEntryFromTheDocument) {
    struct Case {
        const char* name;
        std::vector<std::string> feed;
        std::vector<std::string> left;
    } cases[] = {
        {"one of three", {"a", kOwn, "b"}, {"a", "b"}},
        {"two adjacent", {"a", kOwn, kOwn, "b"}, {"a", "b"}},
        {"at both ends", {kOwn, "a", kOwn}, {"a"}},
        {"only own", {kOwn, kOwn}, {}},
        {"case differs",
         {"COM.QUAYSIDE.HARBOUR", " com.quayside.harbour"},
         {"COM.QUAYSIDE.HARBOUR", " com.quayside.harbour"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<std::string, 3>> ads;
        for (const auto& p : c.feed) {
            ads.push_back({p, "market://details?id=x", "https://h/i.png"});
        }
        XmlDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Parse(FeedText(ads), &error)) << error;
        std::vector<std::string> lines;
        const auto left =
            RemoveUnshownAds(doc, kOwn, "pop-up feed", [&](const std::string& l) { lines.push_back(l); });
        EXPECT_EQ(Packages(left), c.left);
        EXPECT_EQ(Packages(doc.ElementsByName("ad")), c.left) << "taken out of the document itself";
        EXPECT_TRUE(lines.empty());
    }
}

TEST(CrossPromotionFeedTest, AnEntryLackingAChildIsSkippedWithOneLine) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(
        "<f><ad><adpackagename>a</adpackagename><adstorelink>s</adstorelink></ad>"
        "<ad><adpackagename>b</adpackagename><adstorelink>s</adstorelink><adimagelink>i</adimagelink></ad>"
        "<ad><adstorelink>s</adstorelink><adimagelink>i</adimagelink></ad>"
        "<ad><adpackagename>c</adpackagename><adimagelink>i</adimagelink></ad></f>",
        &error));
    std::vector<std::string> lines;
    const auto left =
        RemoveUnshownAds(doc, kOwn, "icon feed", [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(Packages(left), std::vector<std::string>{"b"});
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Cross promotion ad 1 of the icon feed skipped: it has no \"adimagelink\" element",
                  "Cross promotion ad 3 of the icon feed skipped: it has no \"adpackagename\" element",
                  "Cross promotion ad 4 of the icon feed skipped: it has no \"adstorelink\" element"}));
    lines.clear();
    RemoveUnshownAds(doc, kOwn, "icon feed", [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(lines.empty()) << "a skipped entry is gone: it is not reported again";
}

TEST(CrossPromotionFeedTest, AnAdNestedInOneThatGoesGoesWithIt) {
    // Found by the fuzz target: the nested entry's handle outlived the element that held it.
    const std::string ad = "<adstorelink>s</adstorelink><adimagelink>i</adimagelink>";
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(
        doc.Parse("<f><ad><adpackagename>com.quayside.harbour</adpackagename>" + ad +
                      "<x><ad><adpackagename>inner</adpackagename>" + ad + "</ad></x></ad>" +
                      "<ad><adpackagename>c</adpackagename></ad><ad><adpackagename>b</adpackagename>" + ad +
                      "</ad></f>",
                  &error))
        << error;
    std::vector<std::string> lines;
    const auto left =
        RemoveUnshownAds(doc, kOwn, "pop-up feed", [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(Packages(left), std::vector<std::string>{"b"});
    EXPECT_EQ(Packages(doc.ElementsByName("ad")), std::vector<std::string>{"b"});
    EXPECT_EQ(lines,
              std::vector<std::string>{
                  "Cross promotion ad 3 of the pop-up feed skipped: it has no \"adstorelink\" element"})
        << "positions count the nested entry";
}

TEST(CrossPromotionFeedTest, OnlyHttpsAndTheGamesOwnStoreLinksOpen) {
    const std::pair<const char*, bool> cases[] = {
        {"market://details?id=com.quayside.ferry", true},
        {"https://play.example.com/store/apps/details?id=com.quayside.ferry", true},
        {"HTTPS://example.com/", true},
        {"https://127.0.0.1:8443/app", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>hi</b>", false},
        {"intent://details?id=x#Intent;scheme=market;end", false},
        {"http://example.com/app", false},
        {"/cp/store/app", false},
        {"", false},
        {"market://details?id=", false},
        {"market://details?id=com.x&referrer=evil", false},
        {"market://details?id=com..x", false},
        {"market://search?q=x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user:pass@evil.example/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\napp", false},
        {" https://example.com/", false},
        {"https://ex\\ample.com/", false},
    };
    for (const auto& [link, openable] : cases) {
        EXPECT_EQ(IsOpenableFeedLink(link), openable) << link;
    }
    EXPECT_EQ(RefusedLinkLine("javascript:\nalert(1)"),
              "Cross promotion link refused (only https and market://details?id= links open): "
              "\"javascript:?alert(1)\"");
}

}  // namespace
}  // namespace qs::test
