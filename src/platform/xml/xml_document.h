#pragma once
// A small XML reader for the feeds the game downloads: parse a text into a document, list elements by
// name at any depth in document order, take an element's first child element by name and its whole inner
// text, and remove an element from its parent. No DTD is read and no entity of a document's own is
// expanded, so a hostile text costs its own size to read.

#include <memory>
#include <string>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace qs {

// An element of an XmlDocument: a light handle, valid while its document lives and the element stays in
// it. An empty handle (Valid() false) answers every question with nothing.
class XmlElement {
public:
    XmlElement() = default;
    bool Valid() const { return m_node != nullptr; }
    std::string Name() const;
    // The first child element named `name`; empty when there is none.
    XmlElement FirstChild(const std::string& name) const;
    // Every piece of text inside the element (character data and CDATA, at any depth) joined in document
    // order, exactly as written: nothing trimmed, entities replaced, line ends as XML reads them.
    std::string InnerText() const;
    // Whether `other` lies inside this element (at any depth below it).
    bool Contains(const XmlElement& other) const;
    // Takes the element and everything under it out of the document; false when it has no parent. Handles
    // to elements inside it are no longer valid afterwards (Contains tells which they are).
    bool RemoveFromParent();

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : m_node(node) {}
    pugi::xml_node_struct* m_node = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Replaces the content with the parsed text. False with *error ("the feed is not well-formed XML:
    // ... at offset N") when the text is not one well-formed document; the document is then empty.
    bool Parse(const std::string& text, std::string* error);
    // Every element named `name`, at any depth, in document order. With `insideEnds`, also, for each
    // element, the position in the list just past the last element inside it (the elements inside one
    // follow it in the list), found in the same single walk.
    std::vector<XmlElement> ElementsByName(const std::string& name,
                                           std::vector<std::size_t>* insideEnds = nullptr) const;
    // Whether any element is named `name`: a walk that stops at the first.
    bool HasElement(const std::string& name) const;
    XmlElement Root() const;

private:
    std::unique_ptr<pugi::xml_document> m_doc;
};

}  // namespace qs
