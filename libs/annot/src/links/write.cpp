// Adding, changing, deleting and removing link annotations.
#include <algorithm>
#include <array>
#include <cmath>

#include "annot/addressing.hpp"
#include "annot/geometry.hpp"
#include "annot/links.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "detail/append.hpp"
#include "detail/text.hpp"
#include "links/rules.hpp"

namespace vl::annot::links {

namespace names = cos::names;

namespace {

// A link's area must be at least this wide and high, in points.
constexpr double kMinLinkSide = 2;
// A visible border's width is kept within these bounds.
constexpr double kMinBorder = 0.5;
constexpr double kMaxBorder = 12;
// The dash of a dashed border.
constexpr std::int64_t kDash = 3;
// Bit 3 of the annotation's F entry, which has the value 4.
constexpr std::int64_t kPrintFlag = 4;

// Rows are picked by the number of the LinkHighlight value, so a new highlight needs its row at
// the matching position. The first field goes into the file as H, the second is what label
// returns.
struct HighlightRow {
  std::string_view pdf_name;
  std::string_view label;
};

// By LinkHighlight.
constexpr std::array<HighlightRow, 4> kHighlights = {{
    {names::kN, "None"},
    {names::kI, "Invert"},
    {names::kO, "Outline"},
    {names::kP, "Inset"},
}};

// Corners may come in any order. A 2 by 2 area is accepted, one of 1.9 by 50 is refused.
base::Result<Rect, Error> link_area(const Rect& rect) {
  const Rect r = normalize_rect(rect);
  // The corners are tested as given, not after normalizing. A NaN would slip through the size test
  // below, since every comparison with it is false.
  const bool finite =
      std::isfinite(rect.x0) && std::isfinite(rect.y0) && std::isfinite(rect.x1) && std::isfinite(rect.y1);
  if (!finite || r.x1 - r.x0 < kMinLinkSide || r.y1 - r.y0 < kMinLinkSide) {
    return base::err(Error::invalid("the link area is too small"));
  }
  return r;
}

// Replaces the whole look of the link: Border goes, and BS, C and H are written anew. A hidden
// border is stored as width 0, which read_style turns back into no border.
void write_style(cos::Dictionary& link, const LinkStyle& style) {
  cos::Dictionary border;
  // Only visible borders are clamped: 0.2 becomes 0.5 and 20 becomes 12.
  border.set(names::kW, cos::Object(style.border ? std::clamp(style.width, kMinBorder, kMaxBorder) : 0.0));
  // A link has one line style, so dashed wins when both dashed and underline are set.
  const std::string_view s = style.dashed ? names::kD : style.underline ? names::kU : names::kS;
  border.set(names::kS, cos::Object::name(s));
  // D serves twice: above as the style name for dashed, here as the key of the dash array.
  if (style.dashed) border.set(names::kD, cos::Object(cos::Object::Array{cos::Object(kDash)}));
  link.remove(names::kBorder);
  link.set(names::kBS, cos::Object(std::move(border)));
  link.set(names::kC, rgb_array(style.color));
  link.set(names::kH, cos::Object::name(pdf_name(style.highlight)));
}

// Other changes nothing.
base::Status<Error> write_target(const cos::Document& document, cos::Dictionary& link, const LinkTarget& target) {
  // Each kind of target removes the other's entry. A Dest left beside a new A would win in
  // read_target and hide the web address.
  if (const auto* page = std::get_if<LinkTarget::Page>(&target.value)) {
    VL_TRY(const cos::ObjectId page_object, page_id(document, page->index));
    link.remove(names::kA);
    // The destination refers to the page object, not to its number, so it still leads to the same
    // page when pages are moved.
    link.set(names::kDest, cos::Object(cos::Object::Array{cos::Object(page_object), cos::Object::name(names::kFit)}));
  } else if (const auto* uri = std::get_if<LinkTarget::Uri>(&target.value)) {
    // The address is trimmed before the test, so one made only of white space is refused as empty.
    const std::string address = detail::trim_white_space(uri->text);
    if (address.empty()) return base::err(Error::invalid("type the web address first"));
    link.remove(names::kDest);
    cos::Dictionary action;
    action.set(names::kS, cos::Object::name(names::kURI));
    action.set(names::kURI, cos::Object(cos::PdfString::literal(address)));
    link.set(names::kA, cos::Object(std::move(action)));
  }
  return base::ok_status<Error>();
}

// Carries the page's full annotation list along with the link, so delete_link can erase the entry
// and store the list without reading it again.
struct FoundLink {
  cos::ObjectId page;
  cos::ObjectId link;
  std::vector<cos::Object> annots;
};

// The index counts all annotations of the page, as list_links reports it. The entry has to be a
// reference, because edit_link rewrites the link by its object number and an inline dictionary has
// none.
base::Result<FoundLink, Error> find_link(const cos::Document& document, std::uint64_t page, std::uint64_t index) {
  VL_TRY(const cos::ObjectId page_object, page_id(document, page));
  std::vector<cos::Object> annots = page_annots(document, page_object);
  if (index >= annots.size()) return base::err(Error(Error::NoComment{page, index}));
  const std::optional<cos::ObjectId> id = annots[index].as_reference();
  if (!id) return base::err(inline_link_error());
  if (is_not_link(document, annots[index])) return base::err(Error::invalid("that annotation isn't a link"));
  return FoundLink{page_object, *id, std::move(annots)};
}

}  // namespace

std::string_view pdf_name(LinkHighlight highlight) { return kHighlights[static_cast<std::size_t>(highlight)].pdf_name; }

std::string_view label(LinkHighlight highlight) { return kHighlights[static_cast<std::size_t>(highlight)].label; }

// Page, area and target are checked before add_object, so a refused link leaves no object behind
// in the document.
base::Result<std::uint64_t, Error> add_link(cos::Document& document, std::uint64_t page, const cos::Rect& rect,
                                            const LinkTarget& target, const LinkStyle& style) {
  VL_TRY(const cos::ObjectId page_object, page_id(document, page));
  VL_TRY(const Rect area, link_area(rect));
  // write_target accepts Other and does nothing, which would create a link that leads nowhere, so
  // a new link has to be refused here.
  if (std::holds_alternative<LinkTarget::Other>(target.value)) {
    return base::err(Error::invalid("choose a page or a web address"));
  }
  cos::Dictionary link;
  link.set(names::kType, cos::Object::name(names::kAnnot));
  link.set(names::kSubtype, cos::Object::name(names::kLink));
  link.set(names::kRect, rect_array(area));
  link.set(names::kP, cos::Object(page_object));
  link.set(names::kF, cos::Object(kPrintFlag));
  write_style(link, style);
  VL_CHECK(write_target(document, link, target));
  VL_TRY(const cos::ObjectId id, document.add_object(cos::Object(std::move(link))));
  return detail::append_annotation(document, page_object, id);
}

// Parts passed as none stay as they are, and an Other target also keeps the existing one. The
// changes are made on a copy, so if the area or target is refused the document is unchanged.
base::Status<Error> edit_link(cos::Document& document, std::uint64_t page, std::uint64_t index,
                              const std::optional<cos::Rect>& rect, const std::optional<LinkTarget>& target,
                              const std::optional<LinkStyle>& style) {
  VL_TRY(const FoundLink found, find_link(document, page, index));
  cos::Dictionary link = annotation_dict(document, found.link);
  if (rect) {
    VL_TRY(const Rect area, link_area(*rect));
    link.set(names::kRect, rect_array(area));
  }
  if (style) write_style(link, *style);
  if (target) VL_CHECK(write_target(document, link, *target));
  // The object keeps its number and generation, so the reference in the page's list still leads to
  // it.
  document.set_object(found.link.number, found.link.generation, cos::Object(std::move(link)));
  return base::ok_status<Error>();
}

// Takes the entry out of the page's list; the link object itself isn't touched here. Later entries
// move down by one, so after deleting index 1 the former index 2 is 1, and indexes listed earlier
// no longer fit.
base::Status<Error> delete_link(cos::Document& document, std::uint64_t page, std::uint64_t index) {
  VL_TRY(FoundLink found, find_link(document, page, index));
  found.annots.erase(found.annots.begin() + static_cast<std::ptrdiff_t>(index));
  return store_page_annots(document, found.page, std::move(found.annots));
}

// Inline links are removed too, since only the list changes and no object number is needed. Pages
// are stored one by one, so an error on a later page leaves the earlier ones already changed.
base::Result<std::uint64_t, Error> remove_links(cos::Document& document,
                                                std::optional<std::span<const std::uint64_t>> pages) {
  VL_TRY(const std::vector<cos::ObjectId> ids, page_ids(document));
  std::uint64_t removed = 0;
  for (std::size_t p = 0; p < ids.size(); ++p) {
    if (page_not_chosen(pages, p)) continue;
    std::vector<cos::Object> annots = page_annots(document, ids[p]);
    // remove_if keeps the remaining annotations in their order, which is also the order they are
    // drawn in.
    const auto kept_end = std::remove_if(annots.begin(), annots.end(),
                                         [&](const cos::Object& entry) { return !is_not_link(document, entry); });
    const auto count = static_cast<std::uint64_t>(annots.end() - kept_end);
    // A page without links is not written back.
    if (count == 0) continue;
    annots.erase(kept_end, annots.end());
    VL_CHECK(store_page_annots(document, ids[p], std::move(annots)));
    removed += count;
  }
  return removed;
}

// Makes one link for each rectangle, so an address broken over two lines becomes two links with
// the same target. The first failure ends the call, and links added before it stay in the
// document.
base::Result<std::uint64_t, Error> add_address_links(cos::Document& document, std::span<const AddressLinks> links,
                                                     const LinkStyle& style) {
  std::uint64_t made = 0;
  for (const AddressLinks& entry : links) {
    for (const Rect& rect : entry.rects) {
      VL_CHECK(add_link(document, entry.page, rect, {LinkTarget::Uri{entry.address}}, style));
      ++made;
    }
  }
  return made;
}

}  // namespace vl::annot::links
