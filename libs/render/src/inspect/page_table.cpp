/*
 * Gets the interpreter's parsed document and reads the version text and the list of page sizes
 * from it. Parse failures become open errors that tell a missing password from a wrong one. Page
 * geometry is more lenient: an unusable size gets a fallback, and an unreadable frame ends the
 * list.
 */
#include "inspect/page_table.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace vl::render::inspect {

namespace {

// A display size that is not finite or below a point gives US Letter.
constexpr float kFallbackWidth = 612;
constexpr float kFallbackHeight = 792;

}  // namespace

base::Result<std::shared_ptr<const interp::Document>, OpenError> parse_for_pages(
    FileBytes bytes, std::optional<std::string_view> password, const cos::Document* file) {
  // A given file is used in place of bytes and password; otherwise a missing password is tried as
  // an empty one.
  auto parsed =
      file ? interp::Document::from_file(*file) : interp::Document::parse(std::move(bytes), password.value_or(""));
  if (parsed.ok()) return std::move(parsed).value();
  const interp::ParseError& error = parsed.error();
  switch (error.kind) {
    case interp::ParseError::Kind::PasswordRequired:
      // The parse reports one kind for both cases, so what the caller supplied decides. An empty
      // string counts as supplied.
      if (password) return base::err(OpenError(OpenError::WrongPassword{}));
      return base::err(OpenError(OpenError::PasswordRequired{}));
    case interp::ParseError::Kind::InvalidEncryption:
    case interp::ParseError::Kind::UnsupportedAlgorithm:
      return base::err(OpenError(OpenError::Unsupported{"encryption not supported: " + std::string(error.name())}));
    case interp::ParseError::Kind::Unreadable: break;
  }
  return base::err(OpenError(OpenError::Unreadable{"no readable page tree or cross-reference data was found"}));
}

std::string pdf_version(const interp::Document& document) {
  const std::string& version = document.version();
  std::string digits;
  std::copy_if(version.begin(), version.end(), std::back_inserter(digits),
               [](unsigned char c) { return std::isdigit(c) != 0; });
  // Both "1.7" and "17" hold two digits and give "1.7"; "1.10" holds three and is returned
  // unchanged.
  if (digits.size() != 2) return version;
  return std::string{digits[0], '.', digits[1]};
}

std::vector<PageGeometry> page_table(const interp::Document& document, std::size_t framed, std::size_t listed) {
  std::vector<PageGeometry> pages;
  const std::size_t count = std::min(document.page_count(), listed);
  pages.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    PageGeometry geometry;
    geometry.label = std::to_string(pages.size() + 1);
    if (index >= framed) {
      pages.push_back(std::move(geometry));
      continue;
    }
    const std::optional<interp::PageFrame> found = document.page_frame(index);
    // Stopping instead of skipping keeps each entry's position equal to its page index.
    if (!found) break;
    const interp::PageFrame& page = *found;
    const cos::Rect& box = page.visible_box;
    geometry.page_box = Rect{static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(box.x1),
                             static_cast<float>(box.y1)};
    geometry.width = static_cast<float>(page.width);
    geometry.height = static_cast<float>(page.height);
    // One bad side replaces both, so a fallback is never mixed with a size that was read. The
    // page_box stays as read.
    if (!std::isfinite(geometry.width) || !std::isfinite(geometry.height) || geometry.width < 1 ||
        geometry.height < 1) {
      geometry.width = kFallbackWidth;
      geometry.height = kFallbackHeight;
    }
    geometry.rotation = static_cast<std::uint16_t>(page.rotation);
    pages.push_back(std::move(geometry));
  }
  return pages;
}

}  // namespace vl::render::inspect
