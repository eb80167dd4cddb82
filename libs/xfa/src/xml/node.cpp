/*
 * Looks up a node's direct children and attributes by local name; the pointers it hands out lead
 * into the tree itself, so they hold only while the tree lives and its vectors stay unchanged.
 */
#include "xfa/xml.hpp"

namespace vl::xfa::xml {

const Node* Node::child(std::string_view local_name) const {
  for (const Node& c : children) {
    if (c.is_element() && c.name == local_name) return &c;
  }
  return nullptr;
}

std::vector<const Node*> Node::children_named(std::string_view local_name) const {
  std::vector<const Node*> out;
  for (const Node& c : children) {
    if (c.is_element() && c.name == local_name) out.push_back(&c);
  }
  return out;
}

std::vector<const Node*> Node::elements() const {
  std::vector<const Node*> out;
  for (const Node& c : children) {
    if (c.is_element()) out.push_back(&c);
  }
  return out;
}

const std::string* Node::attribute(std::string_view local_name) const {
  for (const Attribute& a : attributes) {
    // The namespace isn't compared, so the first match wins.
    if (a.name == local_name) return &a.value;
  }
  return nullptr;
}

}  // namespace vl::xfa::xml
