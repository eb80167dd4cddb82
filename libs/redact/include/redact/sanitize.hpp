// Sanitising: the information a reader does not see on the pages, in nine
// categories, counted and removed on request (form fields flattened so
// their values stay visible).
//
// The document is changed step by step and not rolled back on failure:
// the engine runs this on a copy it keeps only on success.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "redact/error.hpp"

namespace vl::redact {

// In this order, also the order of processing when all are asked for.
enum class SanitizeCategory : std::uint8_t {
  Metadata = 0,
  Attachments = 1,
  Comments = 2,
  FormFields = 3,
  HiddenText = 4,
  HiddenLayers = 5,
  Bookmarks = 6,
  LinksActionsScripts = 7,
  PrivateData = 8,
};

inline constexpr std::array<SanitizeCategory, 9> kSanitizeCategories = {
    SanitizeCategory::Metadata,   SanitizeCategory::Attachments,         SanitizeCategory::Comments,
    SanitizeCategory::FormFields, SanitizeCategory::HiddenText,          SanitizeCategory::HiddenLayers,
    SanitizeCategory::Bookmarks,  SanitizeCategory::LinksActionsScripts, SanitizeCategory::PrivateData,
};

// "File attachments", "Links, actions and JavaScripts", ...
std::string_view category_label(SanitizeCategory category);
// "attachments", "links-actions-scripts", ...: what automation names.
std::string_view category_id(SanitizeCategory category);
// The exact id, byte for byte; none for anything else.
std::optional<SanitizeCategory> category_from_id(std::string_view id);

namespace sanitize {

struct CategoryCount {
  SanitizeCategory category = SanitizeCategory::Metadata;
  std::uint64_t count = 0;
  bool operator==(const CategoryCount&) const = default;
};

// One count per category, in category order, zeros included. Never fails
// and never changes the document.
std::vector<CategoryCount> scan_hidden_information(const cos::Document& document);

// Removes the categories in the order given (one listed twice is done and
// reported twice); the report holds the counts taken before, for the
// categories that had any. NoMarks when there is no catalog or nothing in
// any chosen category. Ends with a full save required.
base::Result<std::vector<CategoryCount>, RedactError> sanitize_document(cos::Document& document,
                                                                        std::span<const SanitizeCategory> categories);
// Every category; nothing to remove is success with an empty report.
base::Result<std::vector<CategoryCount>, RedactError> sanitize_all(cos::Document& document);

// The optional-content groups off in the default configuration; empty
// when there is none or it can't be read.
std::vector<cos::ObjectId> hidden_layer_groups(const cos::Document& document);

// Invisible or off-page text and content of hidden layers, counted (apply
// false: unreadable pages skipped) or removed page by page (apply true:
// UnreadableContent with the page number).
base::Result<std::uint64_t, RedactError> remove_hidden_content(cos::Document& document, bool hidden_text,
                                                               bool hidden_layers, bool apply);

// Whether an annotation of this /Subtype (empty when missing) is a comment:
// any markup kind but file attachments and redaction marks.
bool is_comment_subtype(std::string_view subtype);
// Whether the chosen categories take this annotation off its page.
bool removes_annotation(std::span<const SanitizeCategory> categories, const cos::Dictionary& annotation);

// The items of the chain starting at item and of the chains under them.
std::uint64_t count_outline_items(const cos::Document& document, const cos::Object& item, std::uint64_t depth);
// The name-value pairs of the tree under node.
std::uint64_t count_name_tree(const cos::Document& document, const cos::Dictionary& node, std::uint64_t depth);

}  // namespace sanitize
}  // namespace vl::redact
