/*
 * Wraps pugixml so that callers deal in XmlElement and XmlDocument. An XmlElement is a bare
 * pointer into the tree that its document owns, so it must not be used once that document is
 * parsed again or destroyed. Parse leaves either a tree with one root element or an empty one. The
 * walks share one pattern without recursion: go down to the first child, else climb until there is
 * a next sibling, and stop on returning to the start.
 */
#include "platform/xml/xml_document.h"

#include <pugixml.hpp>

namespace qs {

namespace {

// Appends the text under `node` in document order without recursing: a deeply nested text cannot run
// the stack out.
void AppendText(pugi::xml_node node, std::string* out) {
    pugi::xml_node cur = node.first_child();
    while (cur && cur != node) {
        // Both plain text and CDATA count. For <a>x<b>y</b>z</a> the walk from a meets x, then b
        // and its y, climbs back to b and moves on to z, giving "xyz".
        if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata) {
            *out += cur.value();
        }
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        // Stopping at `node` keeps the walk from running on into its siblings.
        while (cur != node && !cur.next_sibling()) {
            cur = cur.parent();
        }
        if (cur != node) {
            cur = cur.next_sibling();
        }
    }
}

}  // namespace

std::string XmlElement::Name() const {
    return m_node != nullptr ? pugi::xml_node(m_node).name() : "";
}

XmlElement XmlElement::FirstChild(const std::string& name) const {
    if (m_node == nullptr) {
        return {};
    }
    // With no such child pugixml gives a null node, so the result is a null XmlElement. Calls can
    // be chained: a later FirstChild on it is null again and its InnerText is empty.
    return XmlElement(pugi::xml_node(m_node).child(name.c_str()).internal_object());
}

std::string XmlElement::InnerText() const {
    std::string out;
    if (m_node != nullptr) {
        AppendText(pugi::xml_node(m_node), &out);
    }
    return out;
}

// Climbs from `other` through its parents, so the cost follows the depth and not the size of the
// tree. An element does not contain itself.
bool XmlElement::Contains(const XmlElement& other) const {
    if (m_node == nullptr || other.m_node == nullptr) {
        return false;
    }
    for (pugi::xml_node n = pugi::xml_node(other.m_node).parent(); n; n = n.parent()) {
        if (n.internal_object() == m_node) {
            return true;
        }
    }
    return false;
}

bool XmlElement::RemoveFromParent() {
    if (m_node == nullptr) {
        return false;
    }
    pugi::xml_node node(m_node);
    pugi::xml_node parent = node.parent();
    if (!parent || !parent.remove_child(node)) {
        return false;
    }
    // The node and all below it are freed by the removal, so this handle is cleared. Other
    // XmlElements that point into that subtree are not, and must not be used afterwards.
    m_node = nullptr;
    return true;
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
// The tree sits behind a pointer, so moving a document leaves its nodes in place and elements
// taken from it stay valid. The source is left without a tree, which is why the methods test
// m_doc.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(const std::string& text, std::string* error) {
    if (!m_doc) {
        m_doc = std::make_unique<pugi::xml_document>();
    }
    // Whitespace-only text is kept as text: an element's inner text is read unchanged.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    pugi::xml_parse_result result =
        m_doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result) {
        if (error != nullptr) {
            *error = std::string("the feed is not well-formed XML: ") + result.description() + " at offset " +
                     std::to_string(result.offset);
        }
        // pugixml keeps what it had read before the error; the reset drops that partial tree.
        m_doc->reset();
        return false;
    }
    int roots = 0;
    // pugixml accepts several top-level elements, so they are counted here: <a/><b/> gives 2 and
    // is refused. Other top-level nodes do not count.
    for (pugi::xml_node n = m_doc->first_child(); n; n = n.next_sibling()) {
        roots += n.type() == pugi::node_element ? 1 : 0;
    }
    if (roots > 1) {
        if (error != nullptr) {
            *error = "the feed is not well-formed XML: more than one root element";
        }
        m_doc->reset();
        return false;
    }
    if (!m_doc->document_element()) {
        if (error != nullptr) {
            *error = "the feed is not well-formed XML: no root element";
        }
        m_doc->reset();
        return false;
    }
    return true;
}

// For each match, insideEnds gives the place in the list just past its last nested match.
// Searching for "a" where an outer a holds an inner a and a second a follows, the ends are 2, 2
// and 3: the outer's nested matches run from place 1 up to, not including, 2.
std::vector<XmlElement> XmlDocument::ElementsByName(const std::string& name,
                                                    std::vector<std::size_t>* insideEnds) const {
    std::vector<XmlElement> out;
    if (insideEnds != nullptr) {
        insideEnds->clear();
    }
    if (!m_doc) {
        return out;
    }
    // Document order, without recursion. The listed elements still open on the way down, with their
    // places in the list: each is closed, its end noted, as the walk leaves it.
    std::vector<std::pair<pugi::xml_node_struct*, std::size_t>> open;
    const auto leave = [&](pugi::xml_node node) {
        // Checking the last entry is enough, because nested elements close in the reverse of the
        // order they opened.
        if (insideEnds != nullptr && !open.empty() && open.back().first == node.internal_object()) {
            (*insideEnds)[open.back().second] = out.size();
            open.pop_back();
        }
    };
    pugi::xml_node root = *m_doc;
    pugi::xml_node cur = root.first_child();
    while (cur && cur != root) {
        if (cur.type() == pugi::node_element && name == cur.name()) {
            if (insideEnds != nullptr) {
                open.emplace_back(cur.internal_object(), out.size());
                // A first value meaning "nothing nested"; `leave` replaces it with the final end.
                insideEnds->push_back(out.size() + 1);
            }
            out.push_back(XmlElement(cur.internal_object()));
        }
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        // A node without children is left at once; one with children is left when the climb below
        // comes back to it.
        leave(cur);
        while (cur != root && !cur.next_sibling()) {
            cur = cur.parent();
            if (cur != root) {
                leave(cur);
            }
        }
        if (cur != root) {
            cur = cur.next_sibling();
        }
    }
    return out;
}

// The same walk as ElementsByName, but it stops at the first match and builds no list.
bool XmlDocument::HasElement(const std::string& name) const {
    if (!m_doc) {
        return false;
    }
    pugi::xml_node root = *m_doc;
    pugi::xml_node cur = root.first_child();
    while (cur && cur != root) {
        if (cur.type() == pugi::node_element && name == cur.name()) {
            return true;
        }
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur != root && !cur.next_sibling()) {
            cur = cur.parent();
        }
        if (cur != root) {
            cur = cur.next_sibling();
        }
    }
    return false;
}

XmlElement XmlDocument::Root() const {
    // A document that was never parsed, or whose parse failed, has no root element and gives a
    // null XmlElement.
    return m_doc ? XmlElement(m_doc->document_element().internal_object()) : XmlElement();
}

}  // namespace qs
