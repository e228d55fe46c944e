// The feed reader: elements by name at any depth in document order, the first child by name, the whole
// inner text unchanged, removal from the parent, and texts that are not one well-formed document.

#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_document.h"

namespace qs::test {
namespace {

// Document order is the order of the start tags, so an element nested in another of the same name
// comes after it: the fourth "ad" lies inside the "n" of the third.
TEST(XmlDocumentTest, FindsElementsAtAnyDepthInDocumentOrder) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(
        "<r><ad><n>1</n></ad><g><h><ad><n>2</n></ad></h></g><ad><n>3<ad><n>4</n></ad></n></ad></r>", &error))
        << error;
    const auto ads = doc.ElementsByName("ad");
    ASSERT_EQ(ads.size(), 4u);
    EXPECT_EQ(ads[0].FirstChild("n").InnerText(), "1");
    EXPECT_EQ(ads[1].FirstChild("n").InnerText(), "2");
    // The third "n" holds the text 3 followed by a whole nested "ad" whose text is 4, and the two
    // are joined in order to "34".
    EXPECT_EQ(ads[2].FirstChild("n").InnerText(), "34") << "inner text takes nested text too";
    EXPECT_EQ(ads[3].FirstChild("n").InnerText(), "4");
    EXPECT_TRUE(doc.ElementsByName("AD").empty()) << "names are case-sensitive";
    EXPECT_EQ(doc.Root().Name(), "r");
}

TEST(XmlDocumentTest, InnerTextIsTakenWholeAndUnchanged) {
    XmlDocument doc;
    std::string error;
    // Each child covers one way text can be changed on the way in: padding, entities, a CDATA
    // section joined to plain text, whitespace alone, and no text at all.
    ASSERT_TRUE(
        doc.Parse("<ad><a>  padded  </a><b>x &amp; y &lt;z&gt;</b><c><![CDATA[<raw>]]> and more</c>"
                  "<d>   </d><e/><a>second</a></ad>",
                  &error))
        << error;
    // The checked access throws when nothing was found, so a failed search ends the test instead
    // of reading past the end.
    const XmlElement ad = doc.ElementsByName("ad").at(0);
    EXPECT_EQ(ad.FirstChild("a").InnerText(), "  padded  ") << "nothing trimmed; the first of two";
    EXPECT_EQ(ad.FirstChild("b").InnerText(), "x & y <z>");
    EXPECT_EQ(ad.FirstChild("c").InnerText(), "<raw> and more");
    EXPECT_EQ(ad.FirstChild("d").InnerText(), "   ") << "whitespace alone is text too";
    // An element that is present but empty is valid, unlike a missing one, although both give an
    // empty inner text.
    EXPECT_TRUE(ad.FirstChild("e").Valid());
    EXPECT_EQ(ad.FirstChild("e").InnerText(), "");
    EXPECT_FALSE(ad.FirstChild("missing").Valid());
    EXPECT_EQ(ad.FirstChild("missing").FirstChild("x").InnerText(), "") << "an empty handle answers nothing";
}

TEST(XmlDocumentTest, RemovingAnElementTakesItAndItsChildrenOut) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse("<r><ad><n>1</n></ad><x><ad><n>2</n></ad></x><ad><n>3</n></ad></r>", &error));
    // These handles are taken before the removal. The second belongs to the "ad" inside "x", so
    // the removal is from a parent other than the root.
    auto ads = doc.ElementsByName("ad");
    ASSERT_TRUE(ads[1].RemoveFromParent());
    EXPECT_FALSE(ads[1].Valid());
    EXPECT_FALSE(ads[1].RemoveFromParent()) << "once";
    // Searches again, because the earlier list still has three entries. The element with text 3
    // has moved up from index 2 to index 1.
    const auto left = doc.ElementsByName("ad");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].FirstChild("n").InnerText(), "3");
}

TEST(XmlDocumentTest, TextsThatAreNotOneWellFormedDocumentAreRefused) {
    // In order: nothing, whitespace alone, plain text, mismatched tags, a missing end tag, a
    // declaration without a root, and two roots.
    const char* bad[] = {"", "   ", "not xml", "<a><b></a>", "<a>", "<?xml version=\"1.0\"?>", "<a/><b/>"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        XmlDocument doc;
        std::string error;
        EXPECT_FALSE(doc.Parse(text, &error));
        EXPECT_EQ(error.rfind("the feed is not well-formed XML", 0), 0u) << error;
        // Several of these texts open an "a" before they go wrong, so a partly built tree would be
        // found here.
        EXPECT_TRUE(doc.ElementsByName("a").empty()) << "a refused text leaves an empty document";
    }
}

TEST(XmlDocumentTest, ADocumentsOwnEntitiesAreNeverExpanded) {
    XmlDocument doc;
    std::string error;
    // Expanded, the two references would give 16 characters. Kept as written they stay at 6.
    ASSERT_TRUE(doc.Parse("<!DOCTYPE a [<!ENTITY e \"xxxxxxxx\">]><a>&e;&e;</a>", &error)) << error;
    EXPECT_EQ(doc.Root().InnerText(), "&e;&e;") << "kept as written: a text costs its own size";
}

TEST(XmlDocumentTest, DeepNestingIsReadWithoutRecursion) {
    std::string text;
    // Deep enough that one stack frame per level would be likely to overflow a usual thread stack,
    // whether in parsing, searching, collecting text or freeing the tree.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i) {
        text += "<ad>";
    }
    text += "t";
    for (int i = 0; i < depth; ++i) {
        text += "</ad>";
    }
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(text, &error)) << error;
    const auto ads = doc.ElementsByName("ad");
    EXPECT_EQ(ads.size(), static_cast<std::size_t>(depth));
    // The only text sits in the innermost element, so asking the outermost one for it goes through
    // all 200000 levels.
    EXPECT_EQ(ads[0].InnerText(), "t");
}

}  // namespace
}  // namespace qs::test
