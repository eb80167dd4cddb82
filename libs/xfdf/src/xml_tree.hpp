// XML read through libxml2 with everything that reaches outside the text
// switched off: no network, no entity substitution, no DTD loading, and no
// DOCTYPE at all (entity bombs and file entities read nothing).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/libxml2_calls.hpp"
#include "base/result.hpp"

namespace vl::xfdf::detail {

class XmlDocument {
 public:
  const xmlNode* root() const { return base::libxml2()->xmlDocGetRootElement(doc_.get()); }

 private:
  friend base::Result<XmlDocument, std::string> parse_xml(std::string_view text);
  struct Free {
    void operator()(xmlDoc* doc) const { base::libxml2()->xmlFreeDoc(doc); }
  };
  std::unique_ptr<xmlDoc, Free> doc_;
};

// The parsed text, or the reason it was refused (limits given as numbers).
base::Result<XmlDocument, std::string> parse_xml(std::string_view text);

std::string_view local_name(const xmlNode* node);
// The element children, in order.
std::vector<const xmlNode*> child_elements(const xmlNode* node);
// The first element child of that local name.
const xmlNode* first_child(const xmlNode* node, std::string_view name);
// An attribute without a namespace prefix.
std::optional<std::string> attribute(const xmlNode* node, std::string_view name);
// The first attribute of that local name in any namespace.
std::optional<std::string> any_attribute(const xmlNode* node, std::string_view name);
// The text the element starts with (adjacent text and CDATA children);
// empty when its first child is not text.
std::string leading_text(const xmlNode* node);

}  // namespace vl::xfdf::detail
