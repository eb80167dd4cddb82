// Adding, changing and removing added items: every change validates the
// item, then one writer draws it and stores the stream with its record.
#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "dictionary_copy.hpp"
#include "edit/added.hpp"
#include "edit/program_content.hpp"
#include "fonts/arabic.hpp"
#include "fonts/script_faces.hpp"
#include "fonts/standard_text.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "names.hpp"
#include "text_lines.hpp"

namespace vl::edit::added {
namespace {

namespace cn = cos::names;
using detail::dictionary_copy;
namespace en = detail::names;

// Font sizes are in points and both ends are allowed. The least side is in the units of the item's
// rect and applies to both sides of an image, but only to the width of a text box.
constexpr double kMinSize = 1;
constexpr double kMaxSize = 500;
constexpr double kMinSide = 1;

Error message(std::string text) { return Error::message(std::move(text)); }

bool needs_arabic_face(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (needs_arabic_glyph(base::utf8::next_char(text, at))) return true;
  }
  return false;
}

// The first character, paragraph by paragraph, that passes the filter and
// no standard font can encode.
std::optional<char32_t> first_unencodable(std::string_view text, bool skip_arabic) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    // A line feed only separates paragraphs and is never drawn, so it must not be reported as a
    // character the font lacks.
    if (c == U'\n' || (skip_arabic && needs_arabic_glyph(c))) continue;
    if (!fonts::is_encodable(c)) return c;
  }
  return std::nullopt;
}

// Each category of the drawing's resources merged name by name into the
// page's.
void merge_resources(const cos::Document& document, cos::Dictionary& resources, const cos::Dictionary& drawn) {
  for (const auto& [category, names] : drawn) {
    cos::Dictionary merged = dictionary_copy(document, resources, category);
    if (const cos::Dictionary* entries = names.as_dict()) {
      // Where both hold the same name, the drawing's entry takes the place of the page's, so the
      // new content finds the resource it was built with.
      for (const auto& [name, value] : *entries) merged.set(name, value);
    }
    resources.set(category, std::move(merged));
  }
}

// Compares only which alternative the two items hold, not their contents.
bool same_kind(const AddedItem& a, const AddedItem& b) { return a.value().index() == b.value().index(); }

}  // namespace

base::Status<Error> validate_item(const AddedItem& item) {
  const Rect& r = item.rect();
  // This has to come before the size tests: a NaN side compares false with kMinSide and would pass
  // them.
  if (!std::all_of(r.begin(), r.end(), [](double v) { return std::isfinite(v); })) {
    return base::err(message("invalid position"));
  }
  if (item.image()) {
    // The absolute value lets the corners come in either order: {100, 50, 20, 90} is 80 wide and
    // 40 high.
    if (std::fabs(r[2] - r[0]) < kMinSide || std::fabs(r[3] - r[1]) < kMinSide) {
      return base::err(message("the image is too small"));
    }
    return base::ok_status<Error>();
  }
  const TextItem& text = *item.text();
  if (detail::trimmed(text.text).empty()) return base::err(message("type some text first"));
  // The finite test is needed beside the range, since NaN is neither below 1 nor above 500.
  if (!std::isfinite(text.size) || text.size < kMinSize || text.size > kMaxSize) {
    return base::err(message("the font size must be between 1 and 500 points"));
  }
  // The height isn't checked, because text_box takes only the top edge from the rect and works out
  // the bottom from the number of lines.
  if (std::fabs(r[2] - r[0]) < kMinSide) return base::err(message("the text box is too narrow"));
  // Without the face Arabic passes here and the drawing refuses a new item.
  const std::optional<char32_t> undrawable = fonts::builtin_face() == nullptr && needs_arabic_face(text.text)
                                                 ? first_unencodable(text.text, true)
                                                 : first_undrawable_char(text);
  if (undrawable) return base::err(undrawable_char_error(*undrawable));
  return base::ok_status<Error>();
}

// Arabic characters the face lacks are looked for first, over the raw text. The rest depends on
// layout: punctuation inside a right-to-left run may be drawn by the Arabic face, so a character
// that no standard font encodes can still be drawable there.
std::optional<char32_t> first_undrawable_char(const TextItem& item) {
  for (std::size_t at = 0; at < item.text.size();) {
    const char32_t c = base::utf8::next_char(item.text, at);
    if (needs_arabic_glyph(c) && !fonts::arabic::has_glyph(c)) return c;
  }
  if (fonts::builtin_face() == nullptr || !holds_arabic(item.text)) return first_unencodable(item.text, false);
  // What the standard font draws of laid-out lines; glyph runs are the
  // face's.
  for (const Line& line : wrap_lines(item)) {
    const auto laid_out = layout_line(item, line.text, line.rtl);
    // A failed layout has no runs to look through and names no single character, so the line is
    // passed over.
    if (!laid_out.ok()) continue;
    for (const Run& run : laid_out->runs) {
      const std::string* text = std::get_if<std::string>(&run);
      if (text == nullptr) continue;
      if (const std::optional<char32_t> c = fonts::first_unencodable(*text)) return c;
    }
  }
  return std::nullopt;
}

// Draws the item against the page's resources, then stores drawing and record together in one
// stream. With replace, that stream takes over the given object id; without it, a new stream is
// appended to the page. The id of the item's stream is returned either way.
base::Result<cos::ObjectId, Error> write_item(cos::Document& document, std::size_t page_index, const AddedItem& item,
                                              std::optional<cos::ObjectId> replace) {
  VL_CHECK(validate_item(item));
  const std::vector<model::Page> pages = model::pages(document);
  const std::uint64_t index = page_index;
  VL_CHECK(check_pages(std::span(&index, 1), pages.size()));
  const model::Page& page = pages[page_index];
  const content::Matrix m = model::page_matrix(page.dictionary, document);
  const double unit = model::user_unit(page.dictionary, document);
  // All changes are made on this copy, which reaches the page only after item_content has
  // succeeded, so an item that can't be drawn leaves the page's resources as they were.
  cos::Dictionary resources = dictionary_copy(document, page.dictionary, cn::kResources);
  // The old drawing's glyph fonts go; the new one builds its own.
  if (replace) remove_fonts(document, resources, arabic_font_names(document, *replace));
  // Taken after the old glyph fonts are removed, so the new drawing doesn't see their names among
  // the page's fonts.
  const cos::Dictionary page_fonts = dictionary_copy(document, resources, cn::kFont);
  VL_TRY(Drawing drawing,
         item_content(document, item, {m.a, m.b, m.c, m.d, m.e, m.f}, page_fonts, replace.has_value()));
  merge_resources(document, resources, drawing.resources);
  VL_CHECK(document.update_dictionary(page.id.number, page.id.generation,
                                      [&](cos::Dictionary& dict) { dict.set(cn::kResources, std::move(resources)); }));
  cos::Dictionary record = record_dictionary(item);
  // The record holds the unit only when it differs from 1, so an absent entry means 1.
  if (unit != 1) record.set(cn::kUserUnit, cos::Object::real(unit));
  cos::Dictionary dict;
  dict.set(en::kVLMark, cos::Object::name(en::kAdded));
  dict.set(en::kVLAdded, std::move(record));
  cos::Stream stream = cos::Stream::new_compressed(std::move(dict), base::as_bytes(drawing.content));
  if (replace) {
    // Keeping the object id means the page's Contents needs no change, and the item keeps its
    // place in the drawing order.
    document.set_object(replace->number, replace->generation, cos::Object(std::move(stream)));
    return *replace;
  }
  // The appended stream has the drawing but not the record. The page is read again because its
  // dictionary has changed since pages was listed.
  VL_CHECK(append_page_content(document, refreshed_page(document, page), en::kAdded, base::as_bytes(drawing.content),
                               false));
  VL_TRY(const std::vector<cos::Object> list, page_content_list(document, refreshed_page(document, page)));
  // This relies on the append having put the new stream at the end: the last entry is taken as the
  // item's stream, and its object is overwritten with the one that carries the record.
  const std::optional<cos::ObjectId> last = list.empty() ? std::nullopt : list.back().as_reference();
  if (!last) return base::err(message("could not add the content"));
  document.set_object(last->number, last->generation, cos::Object(std::move(stream)));
  return *last;
}

base::Result<std::size_t, Error> add_item(cos::Document& document, std::size_t page, const AddedItem& item) {
  VL_CHECK(write_item(document, page, item, std::nullopt));
  const std::vector<AddedEntry> entries = list_added_items(document);
  // The new item's index is the page's item count less one: with two items there before, the list
  // now has three and the result is 2.
  return static_cast<std::size_t>(
             std::count_if(entries.begin(), entries.end(), [&](const AddedEntry& e) { return e.page == page; })) -
         1;
}

base::Status<Error> update_item(cos::Document& document, std::size_t page, std::size_t index, const AddedItem& item) {
  VL_TRY(const AddedEntry found, find_added_item(document, page, index));
  // Checked before write_item, which would replace the stored item with one of the other kind
  // without comparing them.
  if (!same_kind(found.item, item)) return base::err(message("an item can't change between text and image"));
  VL_CHECK(write_item(document, page, item, found.id));
  return base::ok_status<Error>();
}

base::Status<Error> delete_item(cos::Document& document, std::size_t page, std::size_t index) {
  VL_TRY(const AddedEntry found, find_added_item(document, page, index));
  const model::Page record = model::pages(document).at(page);
  VL_TRY(std::vector<cos::Object> list, page_content_list(document, record));
  // Every entry that refers to the item's stream goes, while the other entries keep their order.
  std::erase_if(list, [&](const cos::Object& entry) { return entry.as_reference() == found.id; });
  // Its glyph fonts leave resources the page holds itself.
  const std::vector<std::string> names = arabic_font_names(document, found.id);
  std::optional<cos::Dictionary> resources;
  if (const cos::Dictionary* own = record.dictionary.get_dict(cn::kResources); own && !names.empty()) {
    resources = *own;
    remove_fonts(document, *resources, names);
  }
  // Contents and resources change in one update, and both were prepared beforehand, so an earlier
  // error leaves the page as it was.
  VL_CHECK(document.update_dictionary(record.id.number, record.id.generation, [&](cos::Dictionary& dict) {
    dict.set(cn::kContents, std::move(list));
    if (resources) dict.set(cn::kResources, std::move(*resources));
  }));
  return base::ok_status<Error>();
}

}  // namespace vl::edit::added
