/*
 * Indexes a document's pages and named destinations once, then fills the summary from the trailer
 * and the catalog. The constructor builds the page tables that the later lookups search, and
 * inspect calls the readers in an order that matters, since some results depend on fields read
 * before them. Values pass through follow, which turns a failed reference into null, so the typed
 * helpers built on it treat broken and missing entries alike. Many stored pointers lead into the
 * source's objects, so the source must outlive the inspector.
 */
#include "inspect/inspector.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;
using structure::plain_dictionary;
using structure::reference_of;

namespace {

// Unicode White_Space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// Works on code points so that white space of several bytes is recognised. NULs go first and are
// not looked for again: "A", space, NUL becomes "A", while in "A", NUL, space the NUL stays,
// because the space shields it.
std::optional<std::string> trimmed(const std::string& text) {
  std::u32string chars = base::utf8::decode(text);
  auto begin = chars.begin();
  auto end = chars.end();
  while (begin != end && *begin == 0) ++begin;
  while (begin != end && *(end - 1) == 0) --end;
  while (begin != end && is_white_space(*begin)) ++begin;
  while (begin != end && is_white_space(*(end - 1))) --end;
  if (begin == end) return std::nullopt;
  std::string out;
  for (auto it = begin; it != end; ++it) base::utf8::append(out, *it);
  return out;
}

std::optional<float> float_of(const Object& value) {
  // A float holds whole numbers exactly only up to 2^24, so 16777217 becomes 16777216.
  if (const std::int64_t* i = integer_of(value)) return static_cast<float>(*i);
  if (const double* r = std::get_if<double>(&value.value())) return static_cast<float>(*r);
  return std::nullopt;
}

float number_or_zero(const Object& value) { return float_of(value).value_or(0.0f); }

Rect read_rect(const Object* value) {
  const Object::Array* array = value ? value->as_array() : nullptr;
  if (!array || array->size() != 4) return Rect{};
  const float a = number_or_zero((*array)[0]);
  const float b = number_or_zero((*array)[1]);
  const float c = number_or_zero((*array)[2]);
  const float d = number_or_zero((*array)[3]);
  // Any two opposite corners give the same result: [100 50 20 80] becomes (20, 50, 100, 80).
  return Rect{std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

Inspector::Inspector(const structure::StructureSource& source)
    : source_(source), lookup_([&source](cos::ObjectId id) -> const Object* {
        auto object = source.get_object(id);
        return object.ok() && !object.value()->is_null() ? object.value() : nullptr;
      }) {
  if (const std::vector<cos::ObjectId>* walked = source_.walked_pages()) {
    page_index_.reserve(walked->size());
    for (std::size_t i = 0; i < walked->size(); ++i)
      page_index_.emplace_back((*walked)[i], static_cast<std::uint32_t>(i));
  } else {
    const structure::PageMap pages = source_.get_pages();
    page_index_.reserve(pages.size());
    // The source numbers pages from 1, while indices here start at 0.
    for (const auto& [number, id] : pages) page_index_.emplace_back(id, static_cast<std::uint32_t>(number - 1));
  }
  // Sorted by object and then index, the last of each object's run is the
  // index it keeps.
  std::sort(page_index_.begin(), page_index_.end());
  // unique keeps the first of each run, so it runs backwards to keep the last. From (5,0) (5,3)
  // (7,1) it leaves (5,3) (7,1) at the vector's end, and the stale entries before kept.base() are
  // then erased.
  const auto kept = std::unique(page_index_.rbegin(), page_index_.rend(),
                                [](const auto& a, const auto& b) { return a.first == b.first; });
  page_index_.erase(page_index_.begin(), kept.base());
  pages_.reserve(page_index_.size());
  for (const auto& [id, index] : page_index_) pages_.emplace_back(index, id);
  // pages_ is ordered by index, while page_index_ must stay ordered by object for the binary
  // search in page_of.
  std::sort(pages_.begin(), pages_.end());
  // This is the highest index plus one, not the number of pages, because a repeated object leaves
  // a gap. Objects 5, 7, 5 give the pages (1,7) and (2,5), yet three slots are needed.
  const std::size_t indices = pages_.empty() ? 0 : pages_.back().first + 1;
  page_annotations_.resize(indices, nullptr);
  const structure::PageAnnotationEntries* walked = source_.walked_annotations();
  // When the walk supplied annotations, every page counts as read. A page it has no entry for
  // keeps nullptr and is not fetched later.
  annotations_read_.resize(indices, walked != nullptr);
  if (walked) {
    // The walk's entries outlive the inspection: arrays written in the
    // page are used where they lie.
    for (const auto& [index, annots] : *walked) {
      if (index < indices) page_annotations_[index] = resolve_array(annots);
    }
  }
  auto catalog = source_.catalog();
  // catalog_ then stays null, and inspect stops after the encryption flag and the document
  // information.
  if (!catalog.ok()) return;
  catalog_ = catalog.value();
  if (const Dictionary* names_dict = resolve(catalog_->get(names::kNames))) {
    if (const Object* dests = names_dict->get(names::kDests)) {
      // A later pair with the same key replaces an earlier one.
      std::set<const Dictionary*> visited;
      walk_name_tree(*dests, 0, visited, [this](const Object* key, const Object& value) {
        const base::ByteVec* bytes = nullptr;
        // Keys may be strings or names; both are stored as plain bytes, so a destination is found
        // by either form. A pair with any other key is skipped.
        if (const auto* s = key ? key->as_string() : nullptr) bytes = &s->bytes;
        if (const auto* n = key ? key->as_name() : nullptr) bytes = n;
        if (bytes) named_destinations_.insert_or_assign(*bytes, &value);
      });
    }
  }
}

std::optional<std::size_t> Inspector::page_of(cos::ObjectId id) const {
  // Finds the first entry not below id, which may belong to another object or be the end, so both
  // are checked before the index is used.
  const auto it = std::lower_bound(page_index_.begin(), page_index_.end(), id,
                                   [](const auto& entry, cos::ObjectId key) { return entry.first < key; });
  if (it == page_index_.end() || it->first != id) return std::nullopt;
  return it->second;
}

const Object* Inspector::follow(const Object* value) const {
  if (!value) return nullptr;
  auto reached = source_.dereference(*value);
  return reached.ok() ? reached.value().second : nullptr;
}

const Dictionary* Inspector::resolve(const Object* value) const {
  const Object* object = follow(value);
  if (!object) return nullptr;
  return object->as_dict();
}

const Object::Array* Inspector::resolve_array(const Object* value) const {
  const Object* object = follow(value);
  return object ? object->as_array() : nullptr;
}

std::optional<std::string> Inspector::text_of(const Object* value) const {
  const Object* object = follow(value);
  if (!object) return std::nullopt;
  if (const auto* s = object->as_string()) return trimmed(cos::PdfString::to_text(s->bytes));
  if (const auto* n = object->as_name()) return trimmed(base::utf8::lossy(*n));
  return std::nullopt;
}

std::optional<std::string> Inspector::text(const Dictionary& dict, std::string_view key) const {
  return text_of(dict.get(key));
}

std::optional<std::string> Inspector::name(const Dictionary& dict, std::string_view key) const {
  return name_of(dict.get(key));
}

std::optional<std::string> Inspector::name_of(const Object* value) const {
  const Object* object = follow(value);
  const auto* n = object ? object->as_name() : nullptr;
  if (!n) return std::nullopt;
  return base::utf8::lossy(*n);
}

const Object::Array* Inspector::page_annotations(const PageEntry& page) const {
  const auto& [index, id] = page;
  // The caches are filled without a lock, and vector<bool> packs neighbouring pages together, so
  // calls that may fill them must not run at the same time, even for different pages.
  if (annotations_read_[index]) return page_annotations_[index];
  // Set before the fetch, so a page whose entries cannot be read is tried once and then answers
  // nullptr.
  annotations_read_[index] = true;
  static constexpr std::string_view kKeys[] = {names::kAnnots};
  const auto entries = source_.get_entries(id, kKeys);
  if (!entries.ok()) return nullptr;
  // annots points into entries, which ends with this call. An array written in place would end
  // with it, so it is copied into the deque before its address is kept.
  const Object* annots = entries.value().get(names::kAnnots);
  const Object::Array* array = resolve_array(annots);
  // Reached through a reference, the array is the source's.
  if (array && !reference_of(*annots)) array = &direct_annotations_.emplace_back(*array);
  page_annotations_[index] = array;
  return array;
}

void Inspector::inspect(OpenedDocument& doc, std::size_t page_count, bool fonts) const {
  doc.encrypted = source_.is_encrypted();
  if (const Object* info_entry = source_.trailer().get(names::kInfo)) {
    if (const Dictionary* info = resolve(info_entry)) {
      doc.title = text(*info, names::kTitle);
      doc.author = text(*info, names::kAuthor);
      doc.subject = text(*info, names::kSubject);
      doc.keywords = text(*info, names::kKeywords);
      doc.creator = text(*info, names::kCreator);
      doc.producer = text(*info, names::kProducer);
    }
  }
  // The information dictionary hangs off the trailer, so it is read even without a catalog;
  // everything below needs one.
  if (!catalog_) return;
  const Dictionary& catalog = *catalog_;

  if (const Dictionary* mark_info = resolve(catalog.get(names::kMarkInfo))) {
    const Object* marked = mark_info->get(names::kMarked);
    doc.tagged = marked && marked->as_bool().value_or(false);
  }

  auto labels = read_page_labels(catalog, doc.pages, page_count);
  if (labels.ok()) {
    for (const std::string& warning : labels.value()) doc.warnings.push_back("Page labels: " + warning + ".");
  } else {
    doc.warnings.push_back("Page labels were skipped: " + labels.error() + "; using physical page numbers.");
  }

  if (const cos::Object* outlines = catalog.get(names::kOutlines)) {
    // The outline is handed over as a reference, not resolved: an /Outlines entry written in place
    // passes none.
    Outline outline = read_outline(outlines->as_reference());
    doc.outline = std::move(outline.items);
    doc.outline_truncated = outline.truncated;
  }

  read_annotations(doc);

  const Dictionary* acro_form = resolve(catalog.get(names::kAcroForm));
  if (acro_form) read_fields(*acro_form, doc);
  // Keeps a true value set earlier and adds to it; the fields must have been read by now.
  doc.has_javascript = doc.has_javascript || std::any_of(doc.fields.begin(), doc.fields.end(),
                                                         [](const FieldInfo& f) { return f.has_actions; });
  // Needs the final field list. A form with XFA data and ordinary fields, without /NeedsRendering
  // or a layout record, leaves xfa as it was.
  if (acro_form && acro_form->contains_key(names::kXFA)) {
    const Object* needs = follow(catalog.get(names::kNeedsRendering));
    const bool needs_rendering = needs && needs->as_bool().value_or(false);
    // A form this program laid out keeps its layout record and stays a
    // dynamic form, though its pages now hold fields.
    doc.xfa = needs_rendering || doc.fields.empty() || acro_form->contains_key(names::kVLXfaLayout);
  }

  read_layers(catalog, doc);
  read_layer_radio_groups(catalog, doc);
  // Listing fonts walks every page's resources and appearances, so callers that do not show them
  // can leave it out.
  if (fonts) read_fonts(doc);

  if (const Dictionary* names_dict = resolve(catalog.get(names::kNames))) {
    if (const Object* embedded = names_dict->get(names::kEmbeddedFiles); embedded && resolve(embedded)) {
      for (auto& [key, value] : read_name_tree(*embedded)) {
        doc.attachments.push_back(describe_attachment(key, value, origin::NameTree{key}));
      }
    }
    // The key's presence is enough; the scripts under it are not read.
    if (names_dict->contains_key(names::kJavaScript)) doc.has_javascript = true;
  }
}

}  // namespace vl::render::inspect
