#include "annot/comment_list.hpp"

#include <algorithm>
#include <charconv>
#include <compare>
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

namespace vl::annot {

namespace names = cos::names;

namespace {

constexpr std::int64_t kLockedFlag = 128;
constexpr std::int64_t kHiddenFlag = 2;
constexpr std::int64_t kNoViewFlag = 32;

// The entries of the array a value leads to, each followed, a number or 0;
// none when it is no array.
std::optional<std::vector<double>> entry_numbers(const cos::Document& document, const cos::Dictionary& dict,
                                                 cos::KeyView key) {
  const cos::Resolved<cos::Object::Array> array = cos::array(document, dict, key);
  if (!array) return std::nullopt;
  std::vector<double> numbers;
  numbers.reserve(array->size());
  for (const cos::Object& element : *array) {
    numbers.push_back(cos::number(document, cos::Resolved<cos::Object>(array, &element)).value_or(0));
  }
  return numbers;
}

std::array<float, 4> rect_of(const cos::Document& document, const cos::Dictionary& dict) {
  const std::optional<std::vector<double>> r = entry_numbers(document, dict, names::kRect);
  if (!r || r->size() != 4) return {};
  const Rect n = normalize_rect({(*r)[0], (*r)[1], (*r)[2], (*r)[3]});
  return {static_cast<float>(n.x0), static_cast<float>(n.y0), static_cast<float>(n.x1), static_cast<float>(n.y1)};
}

std::optional<double> parse_number(std::string_view token) {
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n\f\v", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t\r\n\f\v", start), text.size());
    tokens.push_back(text.substr(start, end - start));
    at = end;
  }
  return tokens;
}

// The colour the first "rg" of a text box's DA sets.
std::optional<std::array<float, 3>> text_colour(const cos::Document& document, const cos::Dictionary& dict) {
  const std::optional<std::string> da = read_text(document, dict, names::kDA);
  if (!da) return std::nullopt;
  const std::vector<std::string_view> tokens = tokens_of(*da);
  const auto rg = std::find(tokens.begin(), tokens.end(), "rg");
  if (rg == tokens.end() || rg - tokens.begin() < 3) return std::nullopt;
  std::array<float, 3> colour{};
  for (std::size_t i = 0; i < 3; ++i) colour[i] = static_cast<float>(parse_number(*(rg - 3 + i)).value_or(0));
  return colour;
}

std::optional<std::string> name_text(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key) {
  const cos::Resolved<base::ByteVec> name = cos::name(document, dict, key);
  if (!name) return std::nullopt;
  return base::utf8::lossy(*name);
}

std::optional<std::string> reply_parent_name(const cos::Document& document, const cos::Dictionary& dict) {
  const cos::Resolved<cos::Dictionary> parent = cos::dictionary(document, dict, names::kIRT);
  if (!parent) return std::nullopt;
  return read_text(document, *parent, names::kNM);
}

CommentEntry entry_of(const cos::Document& document, const cos::Dictionary& dict, std::string subtype,
                      std::uint64_t page, std::uint64_t index) {
  CommentEntry entry;
  entry.page = page;
  entry.index = index;
  entry.rect = rect_of(document, dict);
  if (const auto c = entry_numbers(document, dict, names::kC); c && c->size() == 3) {
    entry.colour =
        std::array<float, 3>{static_cast<float>((*c)[0]), static_cast<float>((*c)[1]), static_cast<float>((*c)[2])};
  }
  if (subtype == names::kFreeText) {
    if (const auto colour = text_colour(document, dict)) entry.colour = colour;
  }
  if (const auto q = entry_numbers(document, dict, names::kQuadPoints)) {
    for (std::size_t i = 0; i + 8 <= q->size(); i += 8) {
      std::array<float, 8> quad{};
      for (std::size_t k = 0; k < 8; ++k) quad[k] = static_cast<float>((*q)[i + k]);
      entry.quads.push_back(quad);
    }
  }
  entry.subtype = std::move(subtype);
  entry.author = read_text(document, dict, names::kT);
  entry.contents = read_text(document, dict, names::kContents);
  entry.modified = read_text(document, dict, names::kM);
  entry.name = read_text(document, dict, names::kNM);
  entry.in_reply_to = reply_parent_name(document, dict);
  entry.state = read_text(document, dict, names::kState);
  entry.intent = name_text(document, dict, names::kIT);
  entry.locked = (dictionary_flags(document, dict) & kLockedFlag) != 0;
  entry.fill_sign = is_fill_sign_item(document, dict);
  return entry;
}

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

bool has_stroke_width(std::string_view subtype) {
  return subtype == names::kSquare || subtype == names::kCircle || subtype == names::kLine || subtype == names::kInk ||
         subtype == names::kPolygon || subtype == names::kPolyLine;
}

// The annotation entries of the pages in order, with their page and
// position.
template <typename Visit>
void for_each_entry(const cos::Document& document, std::span<const cos::ObjectId> pages, Visit&& visit) {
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
  if (pages.ok()) for_each_entry(document, *pages, std::forward<Visit>(visit));
}

}  // namespace

std::vector<CommentEntry> list_comments(const cos::Document& document) {
  std::vector<CommentEntry> list;
  for_each_entry(document, [&](std::size_t page, std::size_t index, const cos::Object& entry) {
    // A stream's dictionary counts as well.
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
    const cos::Dictionary* dict = resolved->as_dict();
    const base::ByteVec* subtype = dict != nullptr ? dict->get_name(names::kSubtype) : nullptr;
    if (subtype == nullptr) return true;
    std::string text = base::utf8::lossy(*subtype);
    if (!is_comment_subtype(text)) return true;
    list.push_back(entry_of(document, *dict, std::move(text), page, index));
    return true;
  });
  std::stable_sort(list.begin(), list.end(), [](const CommentEntry& a, const CommentEntry& b) {
    if (a.page != b.page) return a.page < b.page;
    return std::strong_order(a.rect[3], b.rect[3]) == std::strong_ordering::greater;
  });
  return list;
}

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
  const std::string_view subtype = properties.subtype;
  if (subtype == names::kFreeText) {
    properties.colour = appearance::parse_default_appearance(*dict).color;
  } else if (const auto c = detail::number_elements(document, *dict, names::kC); c && c->size() == 3) {
    properties.colour = Rgb{(*c)[0], (*c)[1], (*c)[2]};
  }
  if (has_stroke_width(subtype)) {
    const cos::Dictionary* bs = dict->get_dict(names::kBS);
    const cos::Object* w = bs != nullptr ? bs->get(names::kW) : nullptr;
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
    found = (flags & (kHiddenFlag | kNoViewFlag)) == 0 && is_fill_sign_item(document, *dict);
    return !found;
  });
  return found;
}

std::optional<cos::Document> with_missing_appearances(const cos::Document& document) {
  const auto pages = page_ids(document);
  if (!pages.ok()) return std::nullopt;
  return with_missing_appearances(document, *pages);
}

std::optional<cos::Document> with_missing_appearances(const cos::Document& document,
                                                      std::span<const cos::ObjectId> pages) {
  std::optional<cos::Document> copy;
  for_each_entry(document, pages, [&](std::size_t, std::size_t, const cos::Object& entry) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) return true;
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, entry);
    const cos::Dictionary* dict = resolved->as_dict();
    const base::ByteVec* subtype = dict != nullptr ? dict->get_name(names::kSubtype) : nullptr;
    if (subtype == nullptr) return true;
    const std::string_view s = base::as_chars(*subtype);
    if (s == names::kLink || s == names::kWidget || s == names::kPopup) return true;
    const cos::Resolved<cos::Dictionary> ap = cos::dictionary(document, *dict, names::kAP);
    if (ap && ap->contains_key(names::kN)) return true;
    if (!appearance::build_appearance(*dict)) return true;
    if (!copy) copy = document.clone();
    (void)refresh_appearance(*copy, *id);
    return true;
  });
  return copy;
}

}  // namespace vl::annot
