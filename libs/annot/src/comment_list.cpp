/*
 * Reads annotations back from a document and finds those that lack a drawn appearance. Entries are
 * addressed by page and by position in that page's annotation array, so skipped entries still
 * count towards the position. The walks share one visitor protocol, in which returning true goes
 * on and returning false ends the whole walk. The source document is only read: new appearances go
 * into a clone, which is made when the first one is needed.
 */
#include "annot/comment_list.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "annot/addressing.hpp"
#include "annot/appearance.hpp"
#include "annot/fill_sign.hpp"
#include "annot/geometry.hpp"
#include "annot/refresh.hpp"
#include "annot/stored.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/numbers.hpp"
#include "model/comment.hpp"
#include "model/object_lookup.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

constexpr std::int64_t kLockedFlag = 128;
constexpr std::int64_t kHiddenFlag = 2;
constexpr std::int64_t kNoViewFlag = 32;

// Reads one number as grey, three as RGB and four as CMYK; another count, including none, gives no
// colour. The CMYK case scales each complement by the complement of black: 0.2, 0, 0, 0.5 becomes
// 0.4, 0.5, 0.5. Components are checked before they are clamped, so a number that is not sane
// rejects the colour instead of being pulled into range.
std::optional<Rgb> rgb_of(std::span<const double> c) {
  Rgb rgb;
  switch (c.size()) {
    case 1: rgb = {c[0], c[0], c[0]}; break;
    case 3: rgb = {c[0], c[1], c[2]}; break;
    case 4: rgb = {(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])}; break;
    default: return std::nullopt;
  }
  const double components[] = {rgb.red, rgb.green, rgb.blue};
  if (!all_sane(components)) return std::nullopt;
  return Rgb{std::clamp(rgb.red, 0.0, 1.0), std::clamp(rgb.green, 0.0, 1.0), std::clamp(rgb.blue, 0.0, 1.0)};
}

// The subtypes for which comment_style reads a width from the border style dictionary.
bool has_stroke_width(std::string_view subtype) {
  return subtype == names::kSquare || subtype == names::kCircle || subtype == names::kLine || subtype == names::kInk ||
         subtype == names::kPolygon || subtype == names::kPolyLine;
}

// The annotation entries of the pages in order, with their page and
// position.
template <typename Visit>
void for_each_entry(const cos::Document& document, std::span<const cos::ObjectId> pages, Visit&& visit) {
  // p is the position in the given span, which is the page number only when the span holds the
  // document's pages from the first one on.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::vector<cos::Object> annots = page_annots(document, pages[p]);
    for (std::size_t i = 0; i < annots.size(); ++i) {
      if (!visit(p, i, annots[i])) return;
    }
  }
}

// The same over every page of the page tree.
template <typename Visit>
void for_each_entry(const cos::Document& document, Visit&& visit) {
  const auto pages = page_ids(document);
  // If the page tree cannot be read, nothing is visited, so callers see the same result as for a
  // document without annotations.
  if (pages.ok()) for_each_entry(document, *pages, std::forward<Visit>(visit));
}

}  // namespace

std::vector<CommentEntry> list_comments(const cos::Document& document) {
  std::vector<CommentEntry> list;
  const model::ObjectLookup lookup = model::document_lookup(document);
  for_each_entry(document, [&](std::size_t page, std::size_t index, const cos::Object& entry) {
    // A stream's dictionary counts as well.
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
    const cos::Dictionary* dict = resolved->as_dict();
    if (dict == nullptr) return true;
    // Entries without a comment subtype are left out of the list but still use up an index, so
    // index stays usable with comment_style.
    if (std::optional<std::string> subtype = model::comment_subtype(*dict, lookup)) {
      list.push_back(model::read_comment(*dict, std::move(*subtype), page, index, lookup));
    }
    return true;
  });
  // Sorting comes last, so the position of an entry in the list is not its address; the page and
  // index stored in the entry are.
  model::sort_comments(list);
  return list;
}

// Gives the properties of one annotation, or nothing when the page or index does not exist, the
// entry is not a dictionary, or it has no subtype.
std::optional<CommentProperties> comment_style(const cos::Document& document, std::uint64_t page, std::uint64_t index) {
  const auto page_object = page_id(document, page);
  if (!page_object.ok()) return std::nullopt;
  const std::vector<cos::Object> annots = page_annots(document, *page_object);
  if (index >= annots.size()) return std::nullopt;
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, annots[index]);
  const cos::Dictionary* dict = resolved->as_dict();
  const base::ByteVec* subtype_bytes = dict != nullptr ? dict->get_name(names::kSubtype) : nullptr;
  if (subtype_bytes == nullptr) return std::nullopt;

  CommentProperties properties;
  properties.subtype = base::utf8::lossy(*subtype_bytes);
  // This view points into properties.subtype, so that string must stay unchanged while the view is
  // in use.
  const std::string_view subtype = properties.subtype;
  // In free text the C entry holds the background, as set_text_entries writes it, so the text
  // colour is taken from the default appearance string instead.
  if (subtype == names::kFreeText) {
    properties.colour = appearance::parse_default_appearance(*dict).color;
  } else if (const auto c = detail::number_elements(document, *dict, names::kC); c && c->size() == 3) {
    properties.colour = Rgb{(*c)[0], (*c)[1], (*c)[2]};
  }
  if (has_stroke_width(subtype)) {
    const cos::Dictionary* bs = dict->get_dict(names::kBS);
    const cos::Object* w = bs != nullptr ? bs->get(names::kW) : nullptr;
    // A missing border dictionary, a missing W and a W that is not a number all count as width 1.
    // A stored 0 stays 0.
    properties.width = w != nullptr ? w->as_f64().value_or(1) : 1;
  }
  if (const auto ic = detail::number_elements(document, *dict, names::kIC)) properties.interior = rgb_of(*ic);
  properties.author = read_text(document, *dict, names::kT);
  properties.subject = read_text(document, *dict, names::kSubj);
  properties.modified = read_text(document, *dict, names::kM);
  properties.line_endings = line_endings(*dict);
  const cos::Object* ca = dict->get(names::kCA);
  properties.opacity = ca != nullptr ? ca->as_f64().value_or(1) : 1;
  if (subtype == names::kText) {
    const base::ByteVec* icon = dict->get_name(names::kName);
    properties.icon =
        (icon != nullptr ? note_icon_from_name(base::as_chars(*icon)) : std::nullopt).value_or(NoteIcon::Note);
  }
  // A trial build whose result is thrown away: an annotation can be restyled only if an appearance
  // can be generated for it.
  properties.can_restyle = appearance::build_appearance(*dict).has_value();
  properties.locked = (dictionary_flags(document, *dict) & kLockedFlag) != 0;
  properties.fillable = is_fillable_subtype(subtype);
  return properties;
}

bool has_visible_fill_sign_items(const cos::Document& document) {
  bool found = false;
  for_each_entry(document, [&](std::size_t, std::size_t, const cos::Object& entry) {
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
    const cos::Dictionary* dict = resolved->as_dict();
    if (dict == nullptr) return true;
    const std::int64_t flags = dictionary_flags(document, *dict);
    // Either flag hides the item, so flags 4 count as visible while 6 and 36 do not. The walk
    // stops at the first match, so a later entry cannot reset found to false.
    found = (flags & (kHiddenFlag | kNoViewFlag)) == 0 && is_fill_sign_item(document, *dict);
    return !found;
  });
  return found;
}

// An empty result means either that no appearance had to be made or that the page tree could not
// be read. In both cases there is no copy to use in place of the document.
std::optional<cos::Document> with_missing_appearances(const cos::Document& document) {
  const auto pages = page_ids(document);
  if (!pages.ok()) return std::nullopt;
  return with_missing_appearances(document, *pages);
}

namespace {

// The copy with_missing_appearances makes, over the entries for_each gives.
template <typename ForEach>
std::optional<cos::Document> missing_appearances_of(const cos::Document& document, ForEach&& for_each) {
  // Stays empty until an entry needs an appearance, so a document that is already complete costs
  // no clone.
  std::optional<cos::Document> copy;
  for_each([&](std::size_t, std::size_t, const cos::Object& entry) {
    // The refresh addresses an annotation by its object id, so a dictionary written directly into
    // the array is passed over.
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) return true;
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
    const cos::Dictionary* dict = resolved->as_dict();
    const base::ByteVec* subtype = dict != nullptr ? dict->get_name(names::kSubtype) : nullptr;
    if (subtype == nullptr) return true;
    const std::string_view s = base::as_chars(*subtype);
    if (s == names::kLink || s == names::kWidget || s == names::kPopup) return true;
    const cos::Resolved<cos::Dictionary> ap = cos::dictionary(document, *dict, names::kAP);
    // Only the normal appearance counts: an AP dictionary without N is treated as missing.
    if (ap && ap->contains_key(names::kN)) return true;
    // Tried on the original first, so that an annotation that cannot be drawn does not cause a
    // clone.
    if (!appearance::build_appearance(*dict)) return true;
    // The walk goes on reading the original while changes go to the copy, so the entries being
    // visited do not change underneath it. The id found in the original is used to address the
    // same object in the clone.
    if (!copy) copy = document.clone();
    (void)refresh_appearance(*copy, *id);
    return true;
  });
  return copy;
}

}  // namespace

std::optional<cos::Document> with_missing_appearances(const cos::Document& document,
                                                      std::span<const cos::ObjectId> pages) {
  return missing_appearances_of(document, [&](auto&& visit) { for_each_entry(document, pages, visit); });
}

// Does the same work from annotation arrays that the caller has already collected, which avoids
// walking the page tree again. A page whose annots do not resolve to an array is skipped.
std::optional<cos::Document> with_missing_appearances_walked(const cos::Document& document,
                                                             std::span<const model::PageAnnotations> annotations) {
  return missing_appearances_of(document, [&](auto&& visit) {
    for (const model::PageAnnotations& page : annotations) {
      const cos::Resolved<cos::Object::Array> annots = cos::array(document, cos::Resolved<cos::Object>(page.annots));
      if (!annots) continue;
      for (std::size_t i = 0; i < annots->size(); ++i) {
        if (!visit(page.page, i, (*annots)[i])) return;
      }
    }
  });
}

}  // namespace vl::annot
