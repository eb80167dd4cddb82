// The nine categories by label and id, and which annotations they take.
#include <algorithm>

#include "cos/names.hpp"
#include "redact/sanitize.hpp"

namespace vl::redact {
namespace {

namespace cn = cos::names;

// Maps the sanitize categories to their ids and labels and decides which annotations the chosen
// categories remove. Both texts come from one table indexed by category, and the lookup by id goes
// through the same table. removes_annotation combines the chosen categories with the annotation's
// subtype.
struct CategoryText {
  std::string_view id;
  std::string_view label;
};

// Rows must follow the enumerator order of SanitizeCategory, since its value is used as the index.
constexpr CategoryText kTexts[] = {
    {"metadata", "Metadata"},
    {"attachments", "File attachments"},
    {"comments", "Comments and markups"},
    {"form-fields", "Form fields"},
    {"hidden-text", "Hidden text"},
    {"hidden-layers", "Hidden layers"},
    {"bookmarks", "Bookmarks"},
    {"links-actions-scripts", "Links, actions and JavaScripts"},
    {"private-data", "Private data of other applications"},
};

// Annotations that are no markup: links, fields, pop-ups, media and
// print-production marks.
constexpr std::string_view kNotMarkup[] = {"Link",      "Widget", "Popup",       "Screen",  "Movie",
                                           "RichMedia", "3D",     "PrinterMark", "TrapNet", "Watermark"};

bool chosen(std::span<const SanitizeCategory> categories, SanitizeCategory category) {
  return std::find(categories.begin(), categories.end(), category) != categories.end();
}

}  // namespace

std::string_view category_label(SanitizeCategory category) { return kTexts[static_cast<std::size_t>(category)].label; }

std::string_view category_id(SanitizeCategory category) { return kTexts[static_cast<std::size_t>(category)].id; }

std::optional<SanitizeCategory> category_from_id(std::string_view id) {
  for (const SanitizeCategory category : kSanitizeCategories) {
    if (category_id(category) == id) return category;
  }
  return std::nullopt;
}

namespace sanitize {

bool is_comment_subtype(std::string_view subtype) {
  // Attachments have their own category, and redaction marks are removed by none of the tests in
  // removes_annotation.
  if (subtype == cn::kFileAttachment || subtype == cn::kRedact) return false;
  // Whatever is not listed counts as a comment, including an unknown or missing subtype: Highlight
  // gives true, Link false.
  return std::find(std::begin(kNotMarkup), std::end(kNotMarkup), subtype) == std::end(kNotMarkup);
}

bool removes_annotation(std::span<const SanitizeCategory> categories, const cos::Dictionary& annotation) {
  const base::ByteVec* name = annotation.get_name(cn::kSubtype);
  const std::string_view subtype = name != nullptr ? base::as_chars(*name) : std::string_view();
  // Each category answers only for its own subtypes, so with Comments alone a file attachment
  // stays. Widgets match none of the three, whatever is chosen.
  return (chosen(categories, SanitizeCategory::Comments) && is_comment_subtype(subtype)) ||
         (chosen(categories, SanitizeCategory::Attachments) && subtype == cn::kFileAttachment) ||
         (chosen(categories, SanitizeCategory::LinksActionsScripts) && subtype == cn::kLink);
}

}  // namespace sanitize
}  // namespace vl::redact
