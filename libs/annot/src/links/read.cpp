// Reading the links of a document: targets, looks and the listing.
#include "annot/links.hpp"

#include <cmath>

#include "annot/addressing.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"
#include "links/rules.hpp"

namespace vl::annot::links {

namespace names = cos::names;

namespace {

// A null destination and one that leads to no page of the list end the same way. In a document of
// 5 pages, [4 /Fit] gives page 4, while [9 /Fit] is reported as a named destination.
LinkTarget page_or_named(const cos::Document& document, std::span<const cos::ObjectId> pages,
                         const cos::Object* destination) {
  if (destination != nullptr) {
    if (const std::optional<std::size_t> page = destination_page(document, pages, *destination)) {
      return {LinkTarget::Page{*page}};
    }
  }
  return named_destination();
}

// A missing H, or a name other than N, O and P, reads as Invert, which is the default in PDF.
LinkHighlight highlight_of(const cos::Dictionary& link) {
  const base::ByteVec* h = link.get_name(names::kH);
  const std::string_view name = h != nullptr ? base::as_chars(*h) : std::string_view();
  if (name == names::kN) return LinkHighlight::None;
  if (name == names::kO) return LinkHighlight::Outline;
  if (name == names::kP) return LinkHighlight::Inset;
  return LinkHighlight::Invert;
}

}  // namespace

// Dest is looked at before A. When Dest is present the action is not consulted, even if Dest leads
// to no page, so a writer that sets A has to remove Dest.
LinkTarget read_target(const cos::Document& document, std::span<const cos::ObjectId> pages,
                       const cos::Dictionary& link) {
  if (const cos::Object* dest = link.get(names::kDest)) return page_or_named(document, pages, dest);
  const cos::Object* a = link.get(names::kA);
  // The copy is owned by this function, so the pointers taken from it below stay valid until the
  // return.
  const std::optional<cos::Dictionary> action = a != nullptr ? dictionary_copy(document, *a) : std::nullopt;
  const std::optional<base::ByteVec> type = action ? name_bytes(*action, names::kS) : std::nullopt;
  if (!type) return {LinkTarget::Other{"no action"}};
  const std::string_view kind = base::as_chars(*type);
  if (kind == names::kURI) {
    const cos::Object* uri = action->get(names::kURI);
    // A URI action whose address is missing or not a string still counts as a web link, with empty
    // text.
    return {LinkTarget::Uri{uri != nullptr ? uri_text(document, *uri).value_or("") : ""}};
  }
  if (kind == names::kGoTo) return page_or_named(document, pages, action->get(names::kD));
  // Other action types keep their name as the description, so a Launch action reads as Other
  // "Launch".
  return {LinkTarget::Other{base::utf8::lossy(*type)}};
}

// BS, when it leads to a dictionary, decides width and line style by itself. Border is read only
// without it, and then only for its width.
LinkStyle read_style(const cos::Document& document, const cos::Dictionary& link) {
  LinkStyle style;
  const cos::Object* bs_value = link.get(names::kBS);
  const std::optional<cos::Dictionary> bs = bs_value != nullptr ? dictionary_copy(document, *bs_value) : std::nullopt;
  double width = 1;
  if (bs) {
    const cos::Object* w = bs->get(names::kW);
    // A missing W, or one that isn't a number, counts as 1, the same width as when neither BS nor
    // Border gives one.
    width = w != nullptr ? cos::resolve(document, *w)->as_f64().value_or(1) : 1;
    const std::optional<base::ByteVec> s = name_bytes(*bs, names::kS);
    style.dashed = s && base::as_chars(*s) == names::kD;
    style.underline = s && base::as_chars(*s) == names::kU;
  } else {
    const std::vector<double> border = read_numbers(document, link.get(names::kBorder));
    // Border holds two corner radii and then the width, so [0 0 2] gives 2. A shorter array leaves
    // the width at 1.
    if (border.size() >= 3) width = border[2];
  }
  style.border = width > 0;
  // Zero width means no visible border. The width is then reported as 1, so showing the border
  // again starts from a usable value.
  style.width = style.border ? width : 1;
  const std::vector<double> color = read_numbers(document, link.get(names::kC));
  // Only three components are taken as RGB; an array of another length leaves the colour LinkStyle
  // starts with.
  if (color.size() == 3) style.color = {color[0], color[1], color[2]};
  style.highlight = highlight_of(link);
  return style;
}

// Null and values that aren't arrays give an empty list, so callers tell usable input by its size
// alone.
std::vector<double> read_numbers(const cos::Document& document, const cos::Object* value) {
  if (value == nullptr) return {};
  return numbers_in(document, *cos::resolve(document, *value)).value_or(std::vector<double>{});
}

std::vector<LinkInfo> list_links(const cos::Document& document) {
  const auto pages = page_ids(document);
  if (!pages.ok()) return {};
  std::vector<LinkInfo> links;
  for (std::size_t p = 0; p < pages->size(); ++p) {
    const std::vector<cos::Object> entries = page_annots(document, (*pages)[p]);
    // The index counts all annotations of the page, not just links, because edit_link and
    // delete_link take it in that form. With a note at 0 and a link at 1, the link is listed with
    // index 1.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const cos::Object& entry = entries[i];
      if (is_not_link(document, entry)) continue;
      const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
      // as_dict can't be null here: is_not_link has already turned away entries that don't resolve
      // to a dictionary.
      const cos::Dictionary& link = *resolved->as_dict();
      const std::vector<double> r = read_numbers(document, link.get(names::kRect));
      // read_numbers drops elements that aren't numbers, so a Rect with one bad coordinate arrives
      // with three and the link is left out of the list.
      if (r.size() != 4) continue;
      // The reference is empty for a dictionary written directly in the array, a link find_link
      // refuses to edit. Corners are put in order, so [100 50 20 80] becomes 20, 50, 100, 80.
      links.push_back({p,
                       i,
                       entry.as_reference(),
                       {std::fmin(r[0], r[2]), std::fmin(r[1], r[3]), std::fmax(r[0], r[2]), std::fmax(r[1], r[3])},
                       read_target(document, *pages, link),
                       read_style(document, link)});
    }
  }
  return links;
}

}  // namespace vl::annot::links
