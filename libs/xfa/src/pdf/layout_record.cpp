#include <algorithm>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "pdf/acroform.hpp"
#include "xfa/form.hpp"
#include "xfa/packets.hpp"

namespace vl::xfa {

namespace names = cos::names;

namespace pdf {

namespace {

// Stored warnings read back; a record written by an older layout may hold more.
constexpr std::size_t kMaxStoredWarnings = 100;
constexpr std::int64_t kMaxStoredPages = 100'000;
constexpr std::int64_t kMaxStoredFields = 1'000'000;

std::uint64_t count(const cos::Document& document, const cos::Resolved<cos::Dictionary>& record, std::string_view key,
                    std::int64_t most) {
  return static_cast<std::uint64_t>(std::clamp<std::int64_t>(cos::integer(document, record, key).value_or(0), 0, most));
}

}  // namespace

std::optional<LayoutInfo> stored_layout_info(const cos::Document& document) {
  const auto found = acroform_of(document);
  if (!found) return std::nullopt;
  const cos::Resolved<cos::Dictionary> record = cos::dictionary(document, found->form, names::kVLXfaLayout);
  if (!record) return std::nullopt;
  LayoutInfo info;
  if (const cos::Resolved<cos::Object::Array> warnings = cos::array(document, record, names::kWarnings)) {
    for (const cos::Object& w : *warnings) {
      if (info.warnings.size() == kMaxStoredWarnings) break;
      if (const cos::PdfString* s = w.as_string()) info.warnings.push_back(s->to_text());
    }
  }
  info.pages = count(document, record, names::kPages, kMaxStoredPages);
  info.fields = count(document, record, names::kFields, kMaxStoredFields);
  return info;
}

}  // namespace pdf

bool needs_layout(const cos::Document& document) {
  if (pdf::stored_layout_info(document)) return false;
  auto packets = packets::read(document);
  if (!packets.ok() || !packets->has_value()) return false;
  return (*packets)->needs_rendering || !(*packets)->has_fields;
}

}  // namespace vl::xfa
