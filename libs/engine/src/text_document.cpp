/*
 * Parses the session's source bytes anew for text work, with the session's password if it has one,
 * and gives null when the parse fails in any way.
 */
#include "detail/text_document.hpp"

#include "detail/failure.hpp"

namespace vl::engine::detail {

std::shared_ptr<const interp::Document> text_document(const Document& session) {
  const std::optional<std::string>& password = session.password();
  auto parsed = capture_failure([&] {
    return interp::Document::parse(session.source_bytes(),
                                   password ? std::optional<std::string_view>(*password) : std::nullopt);
  });
  if (!parsed.ok() || !parsed->ok()) return nullptr;
  return std::move(parsed).value().value();
}

}  // namespace vl::engine::detail
