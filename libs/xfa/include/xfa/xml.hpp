// The XML of XFA packets as a tree of our own: each element with its local
// name, namespace URI, attributes, children (elements, text and CDATA) and
// the bytes of the source it spans. Read through libxml2's SAX2 interface
// with everything that reaches outside the text switched off: no network,
// no entity substitution, no document type declaration at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/result.hpp"

namespace vl::xfa::xml {

enum class NodeKind : std::uint8_t { Element, Text, CData };

struct Attribute {
  std::string name;     // local name
  std::string_view ns;  // namespace URI, empty for none; owned by the Document
  std::string value;    // references decoded
};

struct Node {
  NodeKind kind = NodeKind::Element;
  std::string name;     // elements: local name
  std::string_view ns;  // elements: namespace URI, empty for none; owned by the Document
  std::string text;     // text and CDATA: the characters, references decoded
  std::vector<Attribute> attributes;
  std::vector<Node> children;
  // Elements: source offsets from the "<" of the start tag to just past the
  // end tag's ">" (or the "/>" of an empty element).
  std::size_t begin = 0;
  std::size_t end = 0;

  bool is_element() const { return kind == NodeKind::Element; }
  // The first child element of that local name, or none.
  const Node* child(std::string_view local_name) const;
  // The child elements of that local name, in document order.
  std::vector<const Node*> children_named(std::string_view local_name) const;
  // The child elements, in document order.
  std::vector<const Node*> elements() const;
  // The first attribute of that local name, in any namespace.
  const std::string* attribute(std::string_view local_name) const;
};

class Document {
 public:
  Document() = default;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

  const Node& root() const { return *root_; }
  // Elements, attributes and text runs read.
  std::size_t node_count() const { return node_count_; }

 private:
  friend struct Builder;
  std::unique_ptr<Node> root_ = std::make_unique<Node>();
  // Namespace URIs, each kept once; the nodes point into it (a node-based
  // set keeps its strings in place when the document moves).
  std::unordered_set<std::string> namespaces_;
  std::size_t node_count_ = 0;
};

// The text (UTF-8) read into a tree, or the reason it was refused: a
// well-formedness error as "line N: " and libxml2's text, a document type
// declaration, more than max_nodes nodes, or elements nested deeper than
// kMaxXmlDepth.
base::Result<Document, std::string> read(std::string_view text, std::size_t max_nodes);

}  // namespace vl::xfa::xml
