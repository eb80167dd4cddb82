// The objects of a page a user can select and move together.
#include "engine/session.hpp"

namespace vl::engine {

base::Result<std::vector<edit::objects::PageObject>, std::string> Document::page_objects(std::size_t page) const {
  if (!parsed_) return base::err(std::string("the document can't be read"));
  auto listed = edit::objects::page_objects(parsed_->document, page);
  if (!listed.ok()) return base::err(listed.error().fmt());
  return std::move(listed).value();
}

}  // namespace vl::engine
