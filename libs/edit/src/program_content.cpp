/*
 * Extends a page's /Contents list with labelled streams and gives the page the fonts, opacity
 * states and artwork entries those streams name. The VLMark label is what the steps share:
 * append_page_content writes it and later reads it back through content_marker, to tell the page's
 * own content from added content and to see whether the q/Q pair is already there.
 * add_watermark_text shows the usual order: check the page index, write the resources, then append
 * the content. A model::Page carries its own copy of the page dictionary, so refreshed_page is
 * needed before a later step reads that copy after a write.
 */
#include "edit/program_content.hpp"

#include <cmath>
#include <limits>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "dictionary_copy.hpp"
#include "edit/font_family.hpp"
#include "fonts/standard_text.hpp"
#include "model/page.hpp"
#include "names.hpp"
#include "type3_font.hpp"

namespace vl::edit {
namespace {

namespace cn = cos::names;
using detail::dictionary_copy;
namespace en = detail::names;

// q saves the graphics state and Q restores it. The text after % is a PDF comment that runs to the
// end of the line, so the newline must stay or it would swallow whatever follows.
constexpr std::string_view kOpenBracket = "q %Vellarin\n";
constexpr std::string_view kCloseBracket = "Q %Vellarin\n";

// The label's dictionary: the single entry VLMark.
cos::Dictionary labelled(std::string_view label) {
  cos::Dictionary dict;
  dict.set(en::kVLMark, cos::Object::name(label));
  return dict;
}

// Both halves of the pair get kWrapLabel, the label append_page_content looks for before it adds
// another pair.
base::Result<cos::ObjectId, Error> add_bracket(cos::Document& document, std::string_view text) {
  VL_TRY(const cos::ObjectId id,
         document.add_object(cos::Object(cos::Stream(labelled(kWrapLabel), base::to_vec(text)))));
  return id;
}

Status write_contents(cos::Document& document, cos::ObjectId page, std::vector<cos::Object> list) {
  VL_CHECK(document.update_dictionary(page.number, page.generation,
                                      [&](cos::Dictionary& dict) { dict.set(cn::kContents, std::move(list)); }));
  return base::ok_status<Error>();
}

Status write_resources(cos::Document& document, cos::ObjectId page, cos::Dictionary resources) {
  VL_CHECK(document.update_dictionary(page.number, page.generation,
                                      [&](cos::Dictionary& dict) { dict.set(cn::kResources, std::move(resources)); }));
  return base::ok_status<Error>();
}

// Whether the bytes hold "/" immediately followed by name.
bool names_resource(base::ByteSpan content, std::string_view name) {
  // This is a prefix match on raw bytes, without parsing: a longer resource name that begins with
  // name also counts. The effect of such a match is an additional font entry in the resources.
  const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
  for (std::size_t at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1)) {
    if (text.substr(at + 1, name.size()) == name) return true;
  }
  return false;
}

}  // namespace

std::vector<cos::Object> stream_entries(const cos::Document& document, std::span<const cos::Object> entries) {
  std::vector<cos::Object> kept;
  kept.reserve(entries.size());
  for (const cos::Object& entry : entries) {
    // Keeps an entry only if it is a reference and leads to a stream, so direct objects,
    // references to other kinds of object and dangling references drop out of the list.
    if (entry.as_reference() && cos::stream(document, cos::Resolved<cos::Object>(entry))) kept.push_back(entry);
  }
  return kept;
}

// An empty result means the entry carries no label, which append_page_content takes as the page's
// own content.
std::optional<std::string> content_marker(const cos::Document& document, const cos::Object& entry) {
  const cos::Resolved<cos::Object> target = cos::resolve(document, cos::Resolved<cos::Object>(entry));
  const cos::Dictionary* dict = target->as_dict();
  if (dict == nullptr) return std::nullopt;
  const base::ByteVec* name = dict->get_name(en::kVLMark);
  if (name == nullptr) return std::nullopt;
  return base::utf8::lossy(*name);
}

// Brings the shapes /Contents can have to one list of references: missing or null gives an empty
// list, a single reference gives one entry, and an array gives its usable entries. The list is not
// written back here; the caller does that.
base::Result<std::vector<cos::Object>, Error> page_content_list(cos::Document& document, const model::Page& page) {
  const std::shared_ptr<const cos::Object> page_object = document.object(page.id.number);
  const cos::Dictionary* dict = page_object->as_dict();
  const cos::Object* contents = dict != nullptr ? dict->get(cn::kContents) : nullptr;
  if (contents == nullptr || contents->is_null()) return std::vector<cos::Object>();
  // A stream held directly is first stored as an object of its own, because the list holds
  // references. This is why document is not const.
  if (contents->as_stream()) {
    VL_TRY(const cos::ObjectId stored, document.add_object(*contents));
    return std::vector<cos::Object>{cos::Object(stored)};
  }
  // The reference is resolved only to find out whether it leads to an array. If not, the span
  // covers the unresolved contents itself, since stream_entries needs the reference and not its
  // target.
  const cos::Resolved<cos::Object> target = cos::resolve(document, cos::Resolved<cos::Object>(*contents));
  const cos::Object::Array* array = target->as_array();
  return stream_entries(
      document, array != nullptr ? std::span<const cos::Object>(*array) : std::span<const cos::Object>(contents, 1));
}

Status append_page_content(cos::Document& document, const model::Page& page, std::string_view label,
                           base::ByteSpan content, bool underneath) {
  VL_TRY(std::vector<cos::Object> list, page_content_list(document, page));
  VL_TRY(const cos::ObjectId added,
         document.add_object(cos::Object(cos::Stream::new_compressed(labelled(label), content))));
  // Content placed first is painted before the page's own and starts from the initial graphics
  // state, so it needs no q/Q pair.
  if (underneath) {
    list.emplace(list.begin(), added);
    return write_contents(document, page.id, std::move(list));
  }
  bool bracketed = false;
  std::optional<std::size_t> first_own;
  // Finds an existing pair and the first unlabelled entry. For a list of one labelled stream U and
  // the page's own A and B, first_own is 1 and the result is U, q, A, B, Q, added.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::optional<std::string> marker = content_marker(document, list[i]);
    if (marker == kWrapLabel) bracketed = true;
    if (!marker && !first_own) first_own = i;
  }
  // The pair keeps state changes in the page's content, such as a scaled matrix or a clip, from
  // affecting what is added. A page that has the pair gets no second one, and the new stream lands
  // after the existing Q. A page without content of its own has nothing to isolate.
  if (!bracketed && first_own) {
    VL_TRY(const cos::ObjectId open, add_bracket(document, kOpenBracket));
    VL_TRY(const cos::ObjectId close, add_bracket(document, kCloseBracket));
    list.emplace(list.begin() + static_cast<std::ptrdiff_t>(*first_own), open);
    list.emplace_back(close);
  }
  list.emplace_back(added);
  return write_contents(document, page.id, std::move(list));
}

// The name ends in the opacity as a rounded whole percentage, so 0.5 gives 50. NaN gives 0.
std::string opacity_state_name(double opacity) {
  std::int64_t percent = 0;
  if (!std::isnan(opacity)) {
    const double rounded = std::round(opacity * 100);
    // Casting a double outside the range of int64 is undefined behaviour. The limit lies just
    // under 2^63, about 9.22e18, so values at or beyond it are clamped and never reach the cast.
    constexpr double kLimit = 9.2e18;
    percent = rounded >= kLimit    ? std::numeric_limits<std::int64_t>::max()
              : rounded <= -kLimit ? std::numeric_limits<std::int64_t>::min()
                                   : static_cast<std::int64_t>(rounded);
  }
  return std::string(en::kVLGS) + std::to_string(percent);
}

// Works on copies of the dictionaries found through page.dictionary and writes the result to the
// page itself. Existing entries survive unless they have the same name, so page must be up to date
// or earlier additions are lost.
Status add_text_resources(cos::Document& document, const model::Page& page, bool with_opacity, double opacity,
                          std::optional<base::ByteSpan> content, std::span<const NamedFont> named) {
  cos::Dictionary resources = dictionary_copy(document, page.dictionary, cn::kResources);
  cos::Dictionary fonts = dictionary_copy(document, resources, cn::kFont);
  const std::pair<std::string_view, std::string_view> kFonts[] = {
      {en::kVLHelv, cn::kHelvetica}, {en::kVLTimes, en::kTimesRoman}, {en::kVLCour, en::kCourier}};
  for (const auto& [name, base_font] : kFonts) {
    // Helvetica is added every time, Times and Courier only if content names them. Without
    // content, Helvetica is the only one of the three.
    if (name == en::kVLHelv || (content && names_resource(*content, name)))
      fonts.set(name, added::type1_font(base_font));
  }
  // Set after the standard fonts, so a caller's font wins if the names are equal.
  for (const auto& [name, font] : named) fonts.set(name, cos::Object(font));
  resources.set(cn::kFont, std::move(fonts));
  if (with_opacity) {
    cos::Dictionary states = dictionary_copy(document, resources, cn::kExtGState);
    cos::Dictionary state;
    state.set(cn::kType, cos::Object::name(cn::kExtGState));
    // CA applies to strokes and ca to fills; setting both gives outlines and filled glyphs the
    // same opacity.
    state.set(cn::kCA, cos::Object::real(opacity));
    state.set(cn::kca, cos::Object::real(opacity));
    states.set(opacity_state_name(opacity), std::move(state));
    resources.set(cn::kExtGState, std::move(states));
  }
  return write_resources(document, page.id, std::move(resources));
}

Status add_xobject_resource(cos::Document& document, const model::Page& page, const PlacedArtwork& artwork) {
  // Reads the stored page object and not page.dictionary, so resources that an earlier step wrote
  // to the page are kept.
  const std::shared_ptr<const cos::Object> page_object = document.object(page.id.number);
  const cos::Dictionary empty;
  const cos::Dictionary* own = page_object->as_dict();
  cos::Dictionary resources = dictionary_copy(document, own != nullptr ? *own : empty, cn::kResources);
  cos::Dictionary xobjects = dictionary_copy(document, resources, cn::kXObject);
  // The object number makes the name distinct for each artwork, and placing the same one again
  // just sets the same entry.
  xobjects.set(std::string(en::kVLPic) + std::to_string(artwork.id.number), cos::Object(artwork.id));
  resources.set(cn::kXObject, std::move(xobjects));
  return write_resources(document, page.id, std::move(resources));
}

Status add_watermark_text(cos::Document& document, std::size_t page, std::string_view label, base::ByteSpan content,
                          std::span<const NamedFont> named) {
  const std::vector<model::Page> pages = model::pages(document);
  const std::uint64_t index = page;
  // Has to come before pages[page], which does no bounds check.
  VL_CHECK(check_pages(std::span(&index, 1), pages.size()));
  // Opacity is switched off, so the 0 is not used. Passing content lets the function choose which
  // standard fonts to add.
  VL_CHECK(add_text_resources(document, pages[page], false, 0, content, named));
  return append_page_content(document, refreshed_page(document, pages[page]), label, content, false);
}

// Indices count from zero, so with 3 pages index 2 passes and 3 is refused. An empty list passes.
Status check_pages(std::span<const std::uint64_t> pages, std::size_t count) {
  for (const std::uint64_t page : pages) {
    if (page >= count) return base::err(Error::no_such_page(static_cast<std::size_t>(page)));
  }
  return base::ok_status<Error>();
}

Error undrawable_char_error(char32_t c) {
  std::string shown;
  base::utf8::append(shown, c);
  return Error::message("the standard fonts can't draw \"" + shown + "\" (U+" + detail::code_point_hex(c) +
                        "); only Western European characters can be added as text for now");
}

Status check_drawable(std::string_view text) {
  // next_char advances at, which is why the loop has no step of its own. Line breaks are let
  // through without needing a glyph, and the first character that cannot be encoded ends the
  // check.
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    if (c == U'\n' || c == U'\r') continue;
    if (!fonts::is_encodable(c)) return base::err(undrawable_char_error(c));
  }
  return base::ok_status<Error>();
}

// Takes the dictionary as now stored and fills in inheritable keys from the older copy. A value on
// the page itself wins; the older copy is used only where the page has no such key, so inherited
// values are not lost.
model::Page refreshed_page(const cos::Document& document, const model::Page& page) {
  model::Page fresh{page.id, {}};
  const std::shared_ptr<const cos::Object> page_object = document.object(page.id.number);
  if (const cos::Dictionary* dict = page_object->as_dict()) fresh.dictionary = *dict;
  for (const std::string_view key : model::kInheritableKeys) {
    if (!fresh.dictionary.contains_key(key)) {
      if (const cos::Object* inherited = page.dictionary.get(key)) fresh.dictionary.set(key, *inherited);
    }
  }
  return fresh;
}

}  // namespace vl::edit
