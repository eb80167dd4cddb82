#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "a11y/checks.hpp"
#include "a11y/limits.hpp"
#include "a11y/structure.hpp"
#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/limits.hpp"

namespace vl::a11y::content {
namespace {

using Value = cos::Resolved<cos::Object>;
using Dict = cos::Resolved<cos::Dictionary>;

// The accessibility extraction bit of the permissions.
constexpr std::uint32_t kAccessibilityBit = 1u << 9;
constexpr std::size_t kLargeDocumentPages = 20;

struct Annotation {
  cos::ObjectId id;
  Dict dict;
};

std::string name_or(const cos::Dictionary& dict, std::string_view key, std::string_view fallback) {
  const base::ByteVec* name = dict.get_name(key);
  return name != nullptr ? std::string(base::as_chars(*name)) : std::string(fallback);
}

std::string page_text(std::size_t page) { return std::to_string(page + 1); }

std::vector<Finding> single_finding(std::string detail) { return {{std::nullopt, std::move(detail)}}; }

// A string entry, reference followed, whose decoded text is not blank:
// that text trimmed.
std::optional<std::string> text_entry(const cos::Document& document, const Dict& dict, std::string_view key) {
  if (!dict) return std::nullopt;
  const Value value = cos::resolve(document, dict, key);
  const cos::PdfString* string = value->as_string();
  if (string == nullptr) return std::nullopt;
  const std::string text = string->to_text();
  const std::string_view trimmed = base::utf8::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Dict catalog(const cos::Document& document) { return cos::dictionary(document, Dict(document.trailer()), "Root"); }

// The page's /Annots objects given by reference, Popups left out.
std::vector<Annotation> page_annotations(const cos::Document& document, const cos::Dictionary& page) {
  std::vector<Annotation> out;
  const Dict page_dict(page);
  const cos::Resolved<cos::Object::Array> annots = cos::array(document, page_dict, "Annots");
  if (!annots) return out;
  for (const cos::Object& item : *annots) {
    const auto id = item.as_reference();
    if (!id) continue;
    const Dict dict = cos::dictionary(document, Value(annots, &item));
    if (!dict) continue;
    const cos::Object* subtype = dict->get("Subtype");
    if (subtype != nullptr && subtype->is_name("Popup")) continue;
    out.push_back({*id, dict});
  }
  return out;
}

std::string subtype_of(const cos::Dictionary& annotation) { return name_or(annotation, "Subtype", ""); }

// Field names from the widget up its /Parent links, joined root first.
std::string field_full_name(const cos::Document& document, cos::ObjectId field) {
  std::vector<std::string> names;
  std::optional<cos::ObjectId> current = field;
  for (int step = 0; step < kMaxFieldNameDepth && current; ++step) {
    const cos::Object reference(*current);
    const Dict dict = cos::dictionary(document, Value(reference));
    if (!dict) break;
    if (auto name = text_entry(document, dict, "T")) names.push_back(std::move(*name));
    current = dict->get_reference("Parent");
  }
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += *it;
  }
  return out;
}

bool font_maps_to_unicode(const cos::Document& document, const Dict& font) {
  if (font->contains_key("ToUnicode")) return true;
  const Value encoding = cos::resolve(document, font, "Encoding");
  const std::string subtype = name_or(*font, "Subtype", "");
  if (subtype == "Type0") {
    const base::ByteVec* encoding_name = encoding->as_name();
    const bool identity = encoding_name != nullptr && base::as_chars(*encoding_name).starts_with("Identity");
    const cos::Resolved<cos::Object::Array> descendants = cos::array(document, font, "DescendantFonts");
    if (identity || !descendants || descendants->empty()) return false;
    const Dict descendant = cos::dictionary(document, Value(descendants, &descendants->front()));
    if (!descendant) return false;
    const Dict info = cos::dictionary(document, descendant, "CIDSystemInfo");
    if (!info) return false;
    const Value ordering = cos::resolve(document, info, "Ordering");
    const cos::PdfString* text = ordering->as_string();
    if (text == nullptr) return false;
    const std::string_view bytes = base::as_chars(text->bytes);
    return bytes == "Japan1" || bytes == "Korea1" || bytes == "GB1" || bytes == "CNS1" || bytes == "KR";
  }
  if (subtype == "Type3") return font->contains_key("Encoding");
  if (encoding->kind() == cos::Object::Kind::Name || encoding->kind() == cos::Object::Kind::Dictionary) return true;
  std::int64_t flags = 32;
  if (const Dict descriptor = cos::dictionary(document, font, "FontDescriptor")) {
    if (const auto value = descriptor->get_i64("Flags")) flags = *value;
  }
  const std::string base_font = name_or(*font, "BaseFont", "");
  return (flags & 4) == 0 || base_font == "Symbol" || base_font == "ZapfDingbats";
}

std::vector<Finding> title_findings(const detail::CheckInput& input, const Dict& root) {
  std::vector<Finding> out;
  const Dict info = cos::dictionary(input.document, Dict(input.document.trailer()), "Info");
  const bool xmp_title = input.xmp_title && !base::utf8::trim(*input.xmp_title).empty();
  if (!text_entry(input.document, info, "Title") && !xmp_title)
    out.push_back({std::nullopt, "The document has no title"});
  const Dict preferences = root ? cos::dictionary(input.document, root, "ViewerPreferences") : Dict();
  if (!preferences || cos::boolean(input.document, preferences, "DisplayDocTitle") != true) {
    out.push_back({std::nullopt, "The window shows the file name, not the title (Initial View > Show)"});
  }
  return out;
}

// A3: an annotation is tagged when its /StructParent number leads through
// the parent tree to an element of the tree that holds it through an OBJR
// kid. A number alone, or one that leads to some other element, tags
// nothing.
class TaggedAnnotations {
 public:
  TaggedAnnotations(const cos::Document& document, const StructTree& tree) : document_(document) {
    if (!tree.has_root) return;
    ids_.insert(tree.all_annotations().begin(), tree.all_annotations().end());
    if (ids_.empty()) return;
    if (const Dict root = structure::struct_tree_root(document)) {
      std::set<cos::ObjectId> visited;
      read_node(cos::resolve(document, root, "ParentTree"), kAnyKey, 0, visited);
    }
  }
  bool tagged(const Annotation& annotation) const {
    if (!ids_.contains(annotation.id)) return false;
    const Value key = cos::resolve(document_, annotation.dict, "StructParent");
    if (key->kind() != cos::Object::Kind::Integer) return false;
    const auto entry = entries_.find(*key->as_i64());
    if (entry == entries_.end()) return false;
    const Dict element = cos::dictionary(document_, entry->second);
    return element && holds_object_reference(element, annotation.id);
  }

 private:
  using Limits = std::pair<std::int64_t, std::int64_t>;
  static constexpr Limits kAnyKey{INT64_MIN, INT64_MAX};

  // The number tree read once: each key's first entry whose value is not
  // an array (those are the pages' lists), taken only where every kid's
  // /Limits above it admit the key. Depth, revisits and the number of
  // items read are bounded.
  void read_node(const Value& node, Limits limits, std::size_t depth, std::set<cos::ObjectId>& visited) {
    if (depth > model::kMaxNumberTreeDepth || read_ >= kMaxParentTreeItems) return;
    if (const auto id = node->as_reference(); id && !visited.insert(*id).second) return;
    const Dict dict = cos::dictionary(document_, node);
    if (!dict) return;
    if (depth > 0) limits = narrowed(limits, dict);
    if (const cos::Resolved<cos::Object::Array> nums = cos::array(document_, dict, "Nums")) {
      for (std::size_t i = 0; i + 1 < nums->size() && read_ < kMaxParentTreeItems; i += 2, ++read_) {
        const std::optional<std::int64_t> key = cos::integer(document_, Value(nums, &(*nums)[i]));
        if (!key || *key < limits.first || *key > limits.second || (*nums)[i + 1].as_array() != nullptr) continue;
        entries_.emplace(*key, Value(nums, &(*nums)[i + 1]));
      }
    }
    if (const cos::Resolved<cos::Object::Array> kids = cos::array(document_, dict, "Kids")) {
      for (const cos::Object& kid : *kids) {
        if (read_++ >= kMaxParentTreeItems) return;
        read_node(Value(kids, &kid), limits, depth + 1, visited);
      }
    }
  }

  // Limits without two whole numbers admit every key.
  Limits narrowed(Limits limits, const Dict& node) const {
    const cos::Resolved<cos::Object::Array> given = cos::array(document_, node, "Limits");
    if (!given || given->size() != 2) return limits;
    const auto low = cos::integer(document_, Value(given, &(*given)[0]));
    const auto high = cos::integer(document_, Value(given, &(*given)[1]));
    if (!low || !high) return limits;
    return {std::max(limits.first, *low), std::min(limits.second, *high)};
  }

  // The element's own /K: an OBJR kid, given directly or by reference,
  // whose /Obj is the annotation.
  bool holds_object_reference(const Dict& element, cos::ObjectId annotation) const {
    const Value kids = cos::resolve(document_, element, "K");
    auto is_reference_to = [&](const Value& kid) {
      const Dict dict = cos::dictionary(document_, kid);
      if (!dict) return false;
      const cos::Object* type = dict->get("Type");
      return type != nullptr && type->is_name("OBJR") && dict->get_reference("Obj") == annotation;
    };
    if (const cos::Object::Array* items = kids->as_array()) {
      for (const cos::Object& item : *items) {
        if (is_reference_to(Value(kids, &item))) return true;
      }
      return false;
    }
    return is_reference_to(kids);
  }

  const cos::Document& document_;
  std::set<cos::ObjectId> ids_;
  std::unordered_map<std::int64_t, Value> entries_;
  std::uint64_t read_ = 0;
};

bool is_multimedia(std::string_view subtype) {
  return subtype == "Screen" || subtype == "Movie" || subtype == "Sound" || subtype == "RichMedia" || subtype == "3D";
}

std::vector<Finding> annotation_findings(const detail::CheckInput& input, Rule rule) {
  detail::FindingList out;
  const TaggedAnnotations tags(input.document, input.tree);
  std::set<cos::ObjectId> fields_seen;
  for (const std::size_t page : input.checked) {
    const std::vector<Annotation> annotations = page_annotations(input.document, input.pages[page].dictionary);
    if (rule == Rule::TabOrder) {
      const base::ByteVec* tabs = input.pages[page].dictionary.get_name("Tabs");
      if (!annotations.empty() && (tabs == nullptr || base::as_chars(*tabs) != "S")) {
        out.add(page, [&] { return "Page " + page_text(page) + " doesn't tab in structure order"; });
      }
      continue;
    }
    for (const Annotation& annotation : annotations) {
      const std::string subtype = subtype_of(*annotation.dict);
      const bool widget = subtype == "Widget";
      if (rule == Rule::FieldDescriptions) {
        if (!widget) continue;
        std::optional<cos::ObjectId> field = annotation.id;
        if (!annotation.dict->contains_key("T")) field = annotation.dict->get_reference("Parent");
        if (!field || !fields_seen.insert(*field).second) continue;
        const cos::Object reference(*field);
        const Dict dict = cos::dictionary(input.document, Value(reference));
        if (text_entry(input.document, dict, "TU")) continue;
        out.add(page, [&] {
          return "Field \"" + field_full_name(input.document, *field) + "\" on page " + page_text(page) +
                 " has no description (tooltip)";
        });
        continue;
      }
      const bool wanted = rule == Rule::TaggedFormFields ? widget
                          : rule == Rule::TaggedMultimedia
                              ? is_multimedia(subtype)
                              : !widget && !is_multimedia(subtype) && subtype != "PrinterMark";
      if (!wanted || tags.tagged(annotation)) continue;
      if (rule == Rule::TaggedFormFields) {
        out.add(page, [&] { return "Form field on page " + page_text(page) + " isn't tagged"; });
      } else {
        const std::string kind = subtype.empty() ? "Unknown" : subtype;
        out.add(page, [&] { return kind + " annotation on page " + page_text(page) + " isn't tagged"; });
      }
    }
  }
  return std::move(out).take();
}

std::vector<Finding> encoding_findings(const detail::CheckInput& input) {
  detail::FindingList out;
  std::set<cos::ObjectId> seen;
  for (const auto& [page, fonts] : input.summary.fonts) {
    for (const cos::ObjectId& id : fonts) {
      if (!seen.insert(id).second) continue;
      const cos::Object reference(id);
      const Dict font = cos::dictionary(input.document, Value(reference));
      if (!font || font_maps_to_unicode(input.document, font)) continue;
      out.add(page, [&, &page = page] {
        return "Font " + name_or(*font, "BaseFont", "(unnamed)") + " on page " + page_text(page) +
               " doesn't map its characters to Unicode";
      });
    }
  }
  return std::move(out).take();
}

std::vector<Finding> content_findings(const detail::CheckInput& input) {
  if (!input.tree.has_root && !input.summary.untagged.empty()) {
    return single_finding("The document isn't tagged, so none of its content is");
  }
  detail::FindingList out;
  for (const auto& [page, count] : input.summary.untagged) {
    out.add(page, [&page = page, &count = count] {
      return "Page " + page_text(page) + ": " + std::to_string(count) + " untagged content item" +
             (count == 1 ? "" : "s");
    });
  }
  return std::move(out).take();
}

}  // namespace

std::vector<Finding> check_document(const detail::CheckInput& input, Rule rule) {
  const cos::Document& document = input.document;
  const Dict root = catalog(document);
  switch (rule) {
    case Rule::PermissionFlag: {
      const auto permissions = document.permissions();
      if (permissions && (permissions->bits & kAccessibilityBit) == 0) {
        return single_finding("The security settings don't allow screen readers to read the text");
      }
      return {};
    }
    case Rule::ImageOnly:
      if (!input.summary.has_text && input.summary.has_images) {
        return single_finding("No page has text: the document appears to be images of pages");
      }
      return {};
    case Rule::TaggedPdf: {
      std::vector<Finding> out;
      if (!root || !root->contains_key("StructTreeRoot")) {
        out.push_back({std::nullopt, "The document has no tags (structure tree)"});
      }
      const Dict mark_info = root ? cos::dictionary(document, root, "MarkInfo") : Dict();
      const cos::Object* marked = mark_info ? mark_info->get("Marked") : nullptr;
      if (marked == nullptr || marked->as_bool() != true) {
        out.push_back({std::nullopt, "The document isn't marked as tagged (MarkInfo Marked)"});
      }
      return out;
    }
    case Rule::PrimaryLanguage:
      if (!text_entry(document, root, "Lang")) return single_finding("No document language is set");
      return {};
    case Rule::Title: return title_findings(input, root);
    case Rule::Bookmarks: {
      const std::size_t count = input.pages.size();
      const Dict outlines = root ? cos::dictionary(document, root, "Outlines") : Dict();
      if (count > kLargeDocumentPages && (!outlines || !outlines->contains_key("First"))) {
        return single_finding(std::to_string(count) + " pages and no bookmarks");
      }
      return {};
    }
    default: return {};
  }
}

std::vector<Finding> check_pages(const detail::CheckInput& input, Rule rule) {
  switch (rule) {
    case Rule::TaggedContent: return content_findings(input);
    case Rule::TaggedAnnotations:
    case Rule::TaggedMultimedia:
    case Rule::TaggedFormFields:
    case Rule::TabOrder:
    case Rule::FieldDescriptions: return annotation_findings(input, rule);
    case Rule::CharacterEncoding: return encoding_findings(input);
    default: return {};
  }
}

}  // namespace vl::a11y::content
