// XFDF comment elements turned into annotation dictionaries.
#include <algorithm>
#include <map>

#include "base/ascii.hpp"
#include "comment_import.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "formats.hpp"
#include "placement.hpp"
#include "xfdf/limits.hpp"
#include "xfdf/tables.hpp"

namespace vl::xfdf::detail {

namespace names = cos::names;

namespace {

cos::Object text_string(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

// Ors together the bits of the comma-separated names, ignoring case and blanks around each name.
// Unknown or empty pieces add nothing, so empty text gives 0.
std::uint32_t parse_flags(std::string_view text) {
  std::uint32_t flags = 0;
  std::size_t start = 0;
  // The test is <= so that the last piece, which has no comma after it, is still handled. For
  // "a,b" of size 3, start goes 0, 2, then 4, which ends the loop.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view piece = text.substr(start, comma - start);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    const std::string lower = base::ascii_lower(piece);
    for (const AnnotFlagRow& row : kAnnotFlags) {
      if (row.name == lower) flags |= row.bit;
    }
    start = comma + 1;
  }
  return flags;
}

// Turns each line break into a single carriage return: "a\r\nb\nc" becomes "a\rb\rc". A lone
// carriage return is kept.
std::string with_carriage_returns(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? '\r' : text[i];
  }
  return out;
}

// Parses a zero-based page number and accepts it only below count: with 3 pages, "2" passes and
// "3" does not. Signs, blanks and missing text give nullopt.
std::optional<std::size_t> page_index(const std::optional<std::string>& text, std::size_t count) {
  // Nineteen digits stay below 2^64, so the sum below cannot wrap in a 64-bit size_t.
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  std::size_t page = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    page = page * 10 + static_cast<std::size_t>(c - '0');
  }
  if (page >= count) return std::nullopt;
  return page;
}

}  // namespace

// Builds the whole dictionary in memory without touching the document. Only a rect of four numbers
// is required, and without it the result is nullopt; an optional attribute that is absent or
// cannot be parsed mostly just leaves its key out.
std::optional<cos::Dictionary> annotation_from_element(const xmlNode* element, std::string_view subtype,
                                                       cos::ObjectId page) {
  const auto attr = [&](std::string_view name) { return attribute(element, name); };
  cos::Dictionary d;
  d.set(names::kType, cos::Object::name(names::kAnnot));
  d.set(names::kSubtype, cos::Object::name(subtype));
  d.set(names::kP, page);
  const auto rect_text = attr("rect");
  if (!rect_text) return std::nullopt;
  const std::vector<double> rect = parse_numbers(*rect_text);
  if (rect.size() != 4) return std::nullopt;
  d.set(names::kRect, real_array(rect));
  for (const TextAttribute& t : kTextAttributes) {
    // Rows without text_string are not stored as strings here; their attributes need other
    // handling.
    if (!t.text_string) continue;
    if (auto text = attr(t.attribute)) d.set(t.key, text_string(*text));
  }
  if (auto reply_type = attr("replyType")) {
    // Any reply type other than "group", in any case, becomes the plain reply name.
    d.set(names::kRT, cos::Object::name(base::ascii_lower(*reply_type) == "group" ? names::kGroup : names::kR));
  }
  if (auto icon = attr("icon")) d.set(names::kName, cos::Object::name(*icon));
  // An element without a flags attribute is treated as if it said "print"; an empty attribute
  // gives 0 instead.
  d.set(names::kF, cos::Object(static_cast<std::int64_t>(parse_flags(attr("flags").value_or("print")))));
  if (auto text = attr("color")) {
    if (auto rgb = parse_color(*text)) d.set(names::kC, real_array({(*rgb)[0], (*rgb)[1], (*rgb)[2]}));
  }
  if (auto text = attr("interior-color")) {
    if (auto rgb = parse_color(*text)) d.set(names::kIC, real_array({(*rgb)[0], (*rgb)[1], (*rgb)[2]}));
  }
  if (auto text = attr("opacity")) {
    // Opacity is held to the range 0 to 1, so 1.5 is stored as 1.
    if (auto v = parse_number(*text)) d.set(names::kCA, cos::Object(std::clamp(*v, 0.0, 1.0)));
  }
  if (auto text = attr("width")) {
    if (auto v = parse_number(*text)) {
      // A negative width becomes 0, and the border style is always set along with the width.
      d.set(names::kBS, cos::Dictionary::from_iter(
                            {{names::kW, cos::Object(std::max(*v, 0.0))}, {names::kS, cos::Object::name(names::kS)}}));
    }
  }
  if (auto text = attr("coords")) d.set(names::kQuadPoints, real_array(parse_numbers(*text)));
  const auto start = attr("start");
  const auto end = attr("end");
  if (start && end) {
    const std::vector<double> a = parse_numbers(*start);
    const std::vector<double> b = parse_numbers(*end);
    if (a.size() == 2 && b.size() == 2) d.set(names::kL, real_array({a[0], a[1], b[0], b[1]}));
  }
  const auto head = attr("head");
  const auto tail = attr("tail");
  if (head || tail) {
    // /LE holds a pair here, so when just one end is given the other is filled with None.
    cos::Object::Array le{cos::Object::name(head.value_or("None")), cos::Object::name(tail.value_or("None"))};
    d.set(names::kLE, cos::Object(std::move(le)));
  }
  if (auto text = attr("callout")) {
    const std::vector<double> callout = parse_numbers(*text);
    // A callout line has two or three points, hence 4 or 6 numbers. With any other count the
    // fringe, intent and single line ending below are skipped too.
    if (callout.size() == 4 || callout.size() == 6) {
      d.set(names::kCL, real_array(callout));
      if (auto fringe_text = attr("fringe")) {
        const std::vector<double> fringe = parse_numbers(*fringe_text);
        if (fringe.size() == 4) d.set(names::kRD, real_array(fringe));
      }
      d.set(names::kIT, cos::Object::name(attr("intent").value_or(std::string(names::kFreeTextCallout))));
      // A callout has one line ending, so the pair set above is replaced by the head's name alone.
      // This must come after the head and tail step, or the pair would win.
      if (head) {
        d.set(names::kLE, cos::Object::name(*head));
      } else {
        // Only a tail was given; its pair would otherwise remain on the callout.
        d.remove(names::kLE);
      }
    }
  }
  for (const xmlNode* child : child_elements(element)) {
    const std::string_view name = local_name(child);
    if (name == "contents") {
      d.set(names::kContents, text_string(with_carriage_returns(leading_text(child))));
    } else if (name == "defaultappearance") {
      d.set(names::kDA, cos::Object(cos::PdfString::literal(leading_text(child))));
    } else if (name == "inklist") {
      cos::Object::Array paths;
      for (const xmlNode* gesture : child_elements(child)) {
        // Each gesture becomes its own array of numbers inside /InkList, and other children are
        // passed over.
        if (local_name(gesture) != "gesture") continue;
        paths.push_back(real_array(parse_numbers(leading_text(gesture))));
      }
      d.set(names::kInkList, cos::Object(std::move(paths)));
    } else if (name == "vertices") {
      std::vector<double> numbers = parse_numbers(leading_text(child));
      // Vertices are x,y pairs, so an unpaired last number is dropped: five numbers keep the first
      // four.
      if (numbers.size() % 2 != 0) numbers.pop_back();
      if (!numbers.empty()) d.set(names::kVertices, real_array(numbers));
    }
  }
  return d;
}

// Runs in two stages: every usable element is added to its page and the lists are committed, then
// replies are linked by name. Elements with an unknown kind, a bad page or no valid rect are
// skipped and not counted in the result.
base::Result<std::uint64_t, Error> import_xfdf_comments(const xmlNode* annots, cos::Document& document) {
  Placement placement(document);
  // Names given by this import, mapped to their new ids. If a name occurs twice the later element
  // wins, which matches add unlisting the earlier one when both are on the same page.
  std::map<std::string, cos::ObjectId> by_name;
  std::vector<std::pair<cos::ObjectId, std::string>> replies;
  std::uint64_t added = 0;
  for (const xmlNode* element : child_elements(annots)) {
    const auto kind = kind_of_element(local_name(element));
    if (!kind) continue;
    const auto page = page_index(attribute(element, "page"), placement.page_count());
    if (!page) continue;
    auto dict = annotation_from_element(element, kind->subtype, placement.page_id(*page));
    if (!dict) continue;
    // Tested before adding, so exactly kMaxComments comments are accepted and the next usable one
    // is an error.
    if (added == kMaxComments) return base::err(Error(Error::TooManyEntries{}));
    VL_TRY(const cos::ObjectId id, placement.add(*page, std::move(*dict)));
    if (auto name = attribute(element, "name")) by_name[*name] = id;
    // Linking waits until all elements are read, since a reply may come before the comment it
    // names.
    if (auto target = attribute(element, "inreplyto")) replies.emplace_back(id, std::move(*target));
    if (const xmlNode* popup = first_child(element, "popup")) {
      const std::vector<double> rect = parse_numbers(attribute(popup, "rect").value_or(""));
      // A pop-up without a four-number rect is left out, while its comment stays.
      if (rect.size() == 4) {
        const bool open = attribute(popup, "open") == std::optional<std::string>("yes");
        VL_TRY(const cos::ObjectId popup_id, document.add_object(cos::Object(cos::Dictionary::from_iter({
                                                 {names::kType, cos::Object::name(names::kAnnot)},
                                                 {names::kSubtype, cos::Object::name(names::kPopup)},
                                                 {names::kRect, real_array(rect)},
                                                 {names::kParent, id},
                                                 {names::kOpen, cos::Object(open)},
                                             }))));
        // The pop-up already points to the comment through /Parent; this sets the link back. It
        // needs popup_id, so it can only follow the creation of the pop-up.
        VL_CHECK(document.update_dictionary(id.number, id.generation,
                                            [&](cos::Dictionary& d) { d.set(names::kPopup, popup_id); }));
        placement.add_popup(*page, popup_id, id);
      }
    }
    ++added;
  }
  VL_CHECK(placement.commit());
  for (const auto& [id, target_name] : replies) {
    std::optional<cos::ObjectId> target;
    // Comments of this import are preferred over annotations already in the document that have the
    // same name.
    if (auto it = by_name.find(target_name); it != by_name.end()) {
      target = it->second;
    } else {
      // The lookup still works after commit because placement keeps its working lists, so
      // annotations replaced during the import are not found on their pages.
      target = placement.find_by_name(target_name);
    }
    // A comment is never its own reply.
    if (!target || *target == id) continue;
    VL_CHECK(
        document.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) { d.set(names::kIRT, *target); }));
  }
  return added;
}

}  // namespace vl::xfdf::detail
