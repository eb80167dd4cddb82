#include "inspect/page_table.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "model/page.hpp"
#include "model/page_geometry.hpp"

namespace vl::render::inspect {

namespace {

// A display size that is not finite or below a point gives US Letter.
constexpr float kFallbackWidth = 612;
constexpr float kFallbackHeight = 792;
constexpr std::string_view kNoPageTree = "no readable page tree or cross-reference data was found";

}  // namespace

base::Result<cos::Document, OpenError> parse_for_pages(FileBytes bytes, std::optional<std::string_view> password) {
  auto loaded = cos::Document::load_with_password(std::move(bytes), password.value_or(""));
  if (!loaded.ok()) {
    const cos::Error& error = loaded.error();
    if (error.is<cos::Error::PasswordRequired>() || error.is<cos::Error::WrongPassword>()) {
      if (password) return base::err(OpenError(OpenError::WrongPassword{}));
      return base::err(OpenError(OpenError::PasswordRequired{}));
    }
    if (const auto* unsupported = error.get_if<cos::Error::UnsupportedSecurity>()) {
      // The security layer says "unsupported ..." for algorithms it does not
      // implement and "malformed ..." for dictionaries it cannot read.
      const bool algorithm = unsupported->message.rfind("unsupported", 0) == 0;
      return base::err(OpenError(OpenError::Unsupported{
          std::string("encryption not supported: ") + (algorithm ? "UnsupportedAlgorithm" : "InvalidEncryption")}));
    }
    return base::err(OpenError(OpenError::Unreadable{std::string(kNoPageTree)}));
  }
  if (!loaded.value().has_catalog()) return base::err(OpenError(OpenError::Unreadable{std::string(kNoPageTree)}));
  return std::move(loaded).value();
}

std::string pdf_version(const cos::Document& document) {
  const std::string& version = document.version();
  std::string digits;
  std::copy_if(version.begin(), version.end(), std::back_inserter(digits),
               [](unsigned char c) { return std::isdigit(c) != 0; });
  if (digits.size() != 2) return version;
  return std::string{digits[0], '.', digits[1]};
}

std::vector<PageGeometry> page_table(const cos::Document& document) {
  std::vector<PageGeometry> pages;
  for (const model::Page& page : model::pages(document)) {
    PageGeometry geometry;
    geometry.label = std::to_string(pages.size() + 1);
    const content::Rect box = model::crop_box(page.dictionary, document);
    geometry.page_box = Rect{static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(box.x1),
                             static_cast<float>(box.y1)};
    const auto [width, height] = model::display_size(page.dictionary, document);
    geometry.width = static_cast<float>(width);
    geometry.height = static_cast<float>(height);
    if (!std::isfinite(geometry.width) || !std::isfinite(geometry.height) || geometry.width < 1 ||
        geometry.height < 1) {
      geometry.width = kFallbackWidth;
      geometry.height = kFallbackHeight;
    }
    geometry.rotation = static_cast<std::uint16_t>(model::rotation(page.dictionary, document));
    pages.push_back(std::move(geometry));
  }
  return pages;
}

}  // namespace vl::render::inspect
