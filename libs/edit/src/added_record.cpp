// The record of an added item, reading it back, and listing the items of
// a document.
#include <algorithm>
#include <cmath>
#include <span>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "edit/added.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "names.hpp"
#include "real_array.hpp"

namespace vl::edit::added {
namespace {

namespace cn = cos::names;
namespace en = detail::names;

// Upper limit that record_unit puts on a stored unit, so that a huge value cannot push the scale
// factor in list_added_items towards zero.
constexpr double kMaxRecordUnit = 75000;

using detail::real_array;

// The direct numbers of an array (a reference followed), other elements
// skipped; none unless exactly count remain.
template <std::size_t N>
std::optional<std::array<double, N>> numbers(const cos::Document& document, const cos::Dictionary& record,
                                             std::string_view key) {
  const cos::Resolved<cos::Object::Array> array = cos::array(document, cos::Resolved<cos::Dictionary>(record), key);
  if (!array) return std::nullopt;
  std::array<double, N> out{};
  std::size_t n = 0;
  for (const cos::Object& element : *array) {
    const std::optional<double> v = element.as_f64();
    if (!v) continue;
    // One number too many makes the whole array unusable; it is not cut to length. With N = 3, [0
    // /x 1 0] gives {0, 1, 0}, while [0 1 0 1] gives nothing.
    if (n == N) return std::nullopt;
    out[n++] = *v;
  }
  if (n != N) return std::nullopt;
  return out;
}

// A text record is not refused once its rectangle has been read: each missing or malformed entry
// falls back to a default, such as Helvetica, black, size 12 or left alignment.
std::optional<AddedItem> read_text(const cos::Document& document, const cos::Dictionary& record, const Rect& rect) {
  TextItem item;
  item.rect = rect;
  // The one stored name is split back into family, bold and italic, the three values that
  // record_dictionary joined with base_font_name.
  const base::ByteVec* font = record.get_name(cn::kFont);
  const FontFace face = parse_base_font(font ? base::utf8::lossy(*font) : std::string("Helvetica"));
  item.family = face.family;
  item.bold = face.bold;
  item.italic = face.italic;
  item.color = numbers<3>(document, record, en::kColor).value_or(std::array<double, 3>{0, 0, 0});
  const cos::Resolved<cos::Object> text = cos::resolve(document, cos::Resolved<cos::Dictionary>(record), cn::kText);
  // Anything but a string leaves item.text as TextItem initialises it.
  if (const cos::PdfString* s = text->as_string()) item.text = s->to_text();
  const cos::Object* size = record.get(en::kSize);
  item.size = size != nullptr && size->as_f64() ? *size->as_f64() : 12;
  const std::optional<std::int64_t> align = record.get_i64(en::kAlign);
  // Other numbers and a missing entry mean left. record_dictionary writes the enumerator's own
  // value, so the order of Align and the numbers tested here must stay in step.
  item.align = align == 1 ? Align::Center : align == 2 ? Align::Right : align == 3 ? Align::Justify : Align::Left;
  return AddedItem(std::move(item));
}

// The image reference is the one entry this cannot do without. A missing crop reads as four zeros,
// a missing angle as no rotation and missing flips as false.
std::optional<AddedItem> read_image(const cos::Document& document, const cos::Dictionary& record, const Rect& rect) {
  ImageItem item;
  item.rect = rect;
  item.crop = numbers<4>(document, record, en::kCrop).value_or(std::array<double, 4>{0, 0, 0, 0});
  const std::optional<cos::ObjectId> image = record.get_reference(cn::kImage);
  if (!image) return std::nullopt;
  item.image = *image;
  const std::int64_t degrees = record.get_i64(cn::kRotate).value_or(0);
  // C++ keeps the sign in %, so 360 is added before the second remainder: -90 becomes 270 and
  // gives 3 turns, 450 becomes 90 and gives 1. An angle between quarter turns is rounded down, so
  // 135 gives 1.
  item.quarter_turns = static_cast<std::uint8_t>((((degrees % 360) + 360) % 360) / 90);
  const cos::Object* flip_h = record.get(en::kFlipH);
  const cos::Object* flip_v = record.get(en::kFlipV);
  item.flip_h = flip_h != nullptr && flip_h->as_bool() == true;
  item.flip_v = flip_v != nullptr && flip_v->as_bool() == true;
  return AddedItem(std::move(item));
}

// The unit the record's lengths are given in, always from 1 to kMaxRecordUnit. A missing,
// non-finite or smaller value counts as 1, so the caller never divides by zero or by a negative
// number: 0.5 gives 1 and 100000 gives 75000.
double record_unit(const cos::Dictionary& record) {
  const cos::Object* unit = record.get(cn::kUserUnit);
  const std::optional<double> value = unit != nullptr ? unit->as_f64() : std::nullopt;
  if (!value || !std::isfinite(*value) || *value < 1) return 1;
  return std::min(*value, kMaxRecordUnit);
}

Rect scaled(const Rect& r, double f) { return {r[0] * f, r[1] * f, r[2] * f, r[3] * f}; }

}  // namespace

// The reference points into this item's own variant and is valid only while the item lives and
// keeps its value. The lambda's return type is spelled out because it would otherwise return a
// copy.
const Rect& AddedItem::rect() const {
  return std::visit([](const auto& item) -> const Rect& { return item.rect; }, value_);
}

// The visitor takes the item by value, so the rectangle is changed in a copy and this item stays
// as it was.
AddedItem AddedItem::with_rect(const Rect& rect) const {
  return std::visit(
      [&](auto item) {
        item.rect = rect;
        return AddedItem(std::move(item));
      },
      value_);
}

// Counterpart of read_record: what is set here must stay readable there. No unit is among the
// entries, and record_unit takes a record without one as unit 1.
cos::Dictionary record_dictionary(const AddedItem& item) {
  cos::Dictionary record;
  if (const TextItem* text = item.text()) {
    record.set(en::kKind, cos::Object::name(cn::kText));
    record.set(cn::kText, cos::Object(cos::PdfString::from_text(text->text)));
    record.set(cn::kFont, cos::Object::name(base_font_name(text->family, text->bold, text->italic)));
    record.set(en::kSize, cos::Object::real(text->size));
    // Written limited to 0..1 as drawn: a colour that is not a number must
    // not reach the file.
    std::array<double, 3> colour{};
    // NaN needs its own test because every comparison with it is false, so clamp cannot limit it.
    // A component of 1.7 is written as 1, NaN as 0.
    for (std::size_t i = 0; i < 3; ++i)
      colour[i] = std::isnan(text->color[i]) ? 0 : std::clamp(text->color[i], 0.0, 1.0);
    record.set(en::kColor, real_array(colour));
    record.set(en::kAlign, cos::Object(static_cast<std::int64_t>(text->align)));
    // The rectangle is what text_box works out from the whole item, not a plain copy of
    // text->rect.
    record.set(cn::kRect, real_array(text_box(*text)));
    return record;
  }
  // Relies on an item without text holding an image.
  const ImageItem& image = *item.image();
  const Rect& r = image.rect;
  // The corners may come in any order: {100, 50, 20, 10} is written as {20, 10, 100, 50}.
  const Rect ordered{std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
  record.set(en::kKind, cos::Object::name(cn::kImage));
  record.set(cn::kImage, cos::Object(image.image));
  record.set(cn::kRect, real_array(ordered));
  // Rotation, flips and crop are written only where they differ from what read_image assumes for a
  // missing entry. Full turns drop out first, so 5 quarter turns are stored as 90.
  if (const int turns = image.quarter_turns % 4; turns != 0) record.set(cn::kRotate, cos::Object(turns * 90));
  if (image.flip_h) record.set(en::kFlipH, cos::Object(true));
  if (image.flip_v) record.set(en::kFlipV, cos::Object(true));
  if (image.crop != std::array<double, 4>{0, 0, 0, 0}) record.set(en::kCrop, real_array(image.crop));
  return record;
}

// Needs a rectangle of exactly four numbers and a known kind. Anything else gives nothing, which
// list_added_items passes over without an error.
std::optional<AddedItem> read_record(const cos::Document& document, const cos::Dictionary& record) {
  const std::optional<Rect> rect = numbers<4>(document, record, cn::kRect);
  if (!rect) return std::nullopt;
  const cos::Object* kind = record.get(en::kKind);
  if (kind == nullptr) return std::nullopt;
  if (kind->is_name(cn::kText)) return read_text(document, record, *rect);
  if (kind->is_name(cn::kImage)) return read_image(document, record, *rect);
  return std::nullopt;
}

// Text needs its font size scaled along with its box, or the two would no longer fit: at factor
// 0.5 a box 100 wide with size 12 becomes 50 wide with size 6. For an image only the rectangle
// changes.
AddedItem scale_item(const AddedItem& item, double factor) {
  if (factor == 1) return item;
  if (const TextItem* text = item.text()) {
    TextItem out = *text;
    out.rect = scaled(out.rect, factor);
    out.size *= factor;
    return out;
  }
  return item.with_rect(scaled(item.rect(), factor));
}

// Items come in page order and, within a page, in the order of the content entries.
// find_added_item counts on this order.
std::vector<AddedEntry> list_added_items(const cos::Document& document) {
  std::vector<AddedEntry> out;
  const std::vector<model::Page> pages = model::pages(document);
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const model::Page& page = pages[index];
    const cos::Resolved<cos::Object> contents =
        cos::resolve(document, cos::Resolved<cos::Dictionary>(page.dictionary), cn::kContents);
    // A lone object is treated as a list of one. The span only views what contents holds, so
    // contents must outlive it.
    const std::span<const cos::Object> entries = contents->as_array() != nullptr
                                                     ? std::span<const cos::Object>(*contents->as_array())
                                                     : std::span<const cos::Object>(contents.get(), 1);
    const double page_unit = model::user_unit(page.dictionary, document);
    for (const cos::Object& entry : entries) {
      // The entry's object id becomes part of the result, so an entry that is not a reference
      // cannot be listed.
      const std::optional<cos::ObjectId> id = entry.as_reference();
      if (!id) continue;
      const std::shared_ptr<const cos::Object> object = document.object(id->number);
      const cos::Dictionary* dict = object->as_stream() ? &object->as_stream()->dict : object->as_dict();
      if (dict == nullptr || dict->get(en::kVLMark) == nullptr || !dict->get(en::kVLMark)->is_name(en::kAdded)) {
        continue;
      }
      const cos::Resolved<cos::Dictionary> record =
          cos::dictionary(document, cos::Resolved<cos::Dictionary>(*dict), en::kVLAdded);
      if (!record) continue;
      const std::optional<AddedItem> item = read_record(document, *record);
      if (!item) continue;
      // Converts the record's lengths to the page's present unit: with a page unit of 2 and a
      // record unit of 4, a coordinate of 100 becomes 50.
      out.push_back({scale_item(*item, page_unit / record_unit(*record)), index, *id});
    }
  }
  return out;
}

// Both page and index count from 0, and index counts only the items of that page. The error text
// counts from 1, so page 2 and index 0 give "page 3 has no added item 1".
base::Result<AddedEntry, Error> find_added_item(const cos::Document& document, std::size_t page, std::size_t index) {
  std::size_t seen = 0;
  for (AddedEntry& entry : list_added_items(document)) {
    if (entry.page != page) continue;
    if (seen++ == index) return std::move(entry);
  }
  return base::err(
      Error::message("page " + std::to_string(page + 1) + " has no added item " + std::to_string(index + 1)));
}

}  // namespace vl::edit::added
