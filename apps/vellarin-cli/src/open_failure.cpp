#include "open_failure.hpp"

#include "render/inspect/open_document.hpp"

namespace vl::cli {

std::optional<std::string> open_failure(const FileBytes& bytes, const std::optional<std::string>& password) {
  const auto inspected = render::inspect::open_document(bytes, password);
  if (!inspected.ok()) return inspected.error().message();
  if (!inspected.value().pages.empty()) return std::string("the document could not be parsed");
  return std::nullopt;
}

}  // namespace vl::cli
