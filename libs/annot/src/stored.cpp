/*
 * Reads properties of annotations already stored in a document, without changing it. Some readers
 * take an annotation dictionary the caller has found; the picture readers take a page and an
 * index, which entry_at turns into a resolved entry. Malformed values end in an empty optional or
 * a default, while an address that leads to no entry is an error.
 */
#include "annot/stored.hpp"

#include <algorithm>
#include <cmath>

#include "annot/addressing.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"
#include "model/comment.hpp"
#include "model/object_lookup.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// The resolved entry at an address, without moving it into an object.
base::Result<cos::Resolved<cos::Object>, Error> entry_at(const cos::Document& document, std::uint64_t page,
                                                         std::uint64_t index) {
  // A page that cannot be found returns its error here. The index counts every entry of the page's
  // annotation array, comment or not.
  VL_TRY(const cos::ObjectId page_object, page_id(document, page));
  const std::vector<cos::Object> annots = page_annots(document, page_object);
  if (index >= annots.size()) return base::err(Error(Error::NoComment{page, index}));
  // The entry is copied into shared ownership because annots ends with this call, while the result
  // must outlive it.
  return cos::resolve(document, cos::Resolved<cos::Object>(std::make_shared<const cos::Object>(annots[index])));
}

std::int64_t whole_number(const cos::Object* value) { return value != nullptr ? value->as_i64().value_or(0) : 0; }

}  // namespace

std::optional<std::string> read_text(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key) {
  return model::shown_text(dict.get(key), model::document_lookup(document));
}

bool is_fillable_subtype(std::string_view subtype) {
  return subtype == names::kSquare || subtype == names::kCircle || subtype == names::kPolygon;
}

// An empty optional means the annotation has no line endings or has unusable ones. Lines and
// polylines give two, a free text with a callout line gives one.
std::optional<std::vector<LineEnding>> line_endings(const cos::Dictionary& annotation) {
  const base::ByteVec* subtype_bytes = annotation.get_name(names::kSubtype);
  if (subtype_bytes == nullptr) return std::nullopt;
  const std::string_view subtype = base::as_chars(*subtype_bytes);
  const cos::Object* le = annotation.get(names::kLE);
  if (subtype == names::kLine || subtype == names::kPolyLine) {
    // An absent LE is valid and means two plain ends, unlike an array of the wrong length or with
    // an unknown name, which gives nothing at all.
    if (le == nullptr) return std::vector<LineEnding>{LineEnding::None, LineEnding::None};
    const cos::Object::Array* array = le->as_array();
    if (array == nullptr || array->size() != 2) return std::nullopt;
    std::vector<LineEnding> endings;
    for (const cos::Object& element : *array) {
      const base::ByteVec* name = element.as_name();
      if (name == nullptr || !base::utf8::is_valid(base::as_chars(*name))) return std::nullopt;
      const std::optional<LineEnding> ending = LineEnding::from_name(base::as_chars(*name));
      if (!ending) return std::nullopt;
      endings.push_back(*ending);
    }
    return endings;
  }
  if (subtype == names::kFreeText && annotation.contains_key(names::kCL)) {
    const base::ByteVec* name = le != nullptr ? le->as_name() : nullptr;
    // For a callout, a missing LE or one that is not a name counts as None; only a name that
    // from_name does not know gives an empty result.
    const std::optional<LineEnding> ending =
        name != nullptr ? LineEnding::from_name(base::as_chars(*name)) : std::optional<LineEnding>(LineEnding::None);
    if (!ending) return std::nullopt;
    return std::vector<LineEnding>{*ending};
  }
  return std::nullopt;
}

std::optional<std::vector<Point>> read_points(const cos::Dictionary& annotation, cos::KeyView key) {
  const cos::Object::Array* array = annotation.get_array(key);
  if (array == nullptr) return std::nullopt;
  std::vector<double> numbers;
  for (const cos::Object& element : *array) {
    // Elements without a numeric value are dropped before pairing, so [0 0 /X 5 5] still yields
    // (0, 0) and (5, 5).
    if (const std::optional<double> v = element.as_f64()) numbers.push_back(*v);
  }
  // At least two whole points are needed: four numbers pass, while two or five are refused.
  if (numbers.size() <= 3 || numbers.size() % 2 != 0) return std::nullopt;
  // A number too large for a double reads as infinite, and one such value rejects the whole list.
  if (!std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); })) return std::nullopt;
  std::vector<Point> points;
  for (std::size_t i = 0; i < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
  return points;
}

std::int64_t dictionary_flags(const cos::Document& document, const cos::Dictionary& annotation) {
  return cos::integer(document, annotation, names::kF).value_or(0);
}

// The width defaults to 1 when BS or a numeric W is absent. An explicit 0 stays 0, and -2 becomes
// 0.
double border_width(const cos::Document& document, const cos::Dictionary& annotation) {
  const cos::Resolved<cos::Dictionary> bs = cos::dictionary(document, annotation, names::kBS);
  const cos::Object* w = bs ? bs->get(names::kW) : nullptr;
  const std::optional<double> width = w != nullptr ? w->as_f64() : std::nullopt;
  if (!width) return 1;
  return std::max(*width, 0.0);
}

// Fails only when the entry cannot be addressed. An entry that is not a placed signature or
// initials picture succeeds with an empty optional, so callers must check both layers.
base::Result<std::optional<cos::ObjectId>, Error> signature_picture(const cos::Document& document, std::uint64_t page,
                                                                    std::uint64_t index) {
  VL_TRY(const cos::Resolved<cos::Object> entry, entry_at(document, page, index));
  const cos::Dictionary* dict = entry->as_dict();
  if (dict == nullptr) return std::optional<cos::ObjectId>();
  const cos::Object* subtype = dict->get(names::kSubtype);
  const cos::Object* name = dict->get(names::kName);
  const cos::Object* image = dict->get(names::kVLPictureImage);
  // All three marks are required: the Stamp subtype, one of the two custom names, and an image
  // flag that is the boolean true.
  const bool placed = subtype != nullptr && subtype->is_name(names::kStamp) && name != nullptr &&
                      (name->is_name(names::kVLCustomSignature) || name->is_name(names::kVLCustomInitials)) &&
                      image != nullptr && image->as_bool() == std::optional<bool>(true);
  if (!placed) return std::optional<cos::ObjectId>();
  const cos::Object* picture = dict->get(names::kVLPicture);
  return picture != nullptr ? picture->as_reference() : std::optional<cos::ObjectId>();
}

base::Result<int, Error> picture_rotation(const cos::Document& document, std::uint64_t page, std::uint64_t index) {
  VL_TRY(const cos::Resolved<cos::Object> entry, entry_at(document, page, index));
  const cos::Dictionary* dict = entry->as_dict();
  if (dict == nullptr) return 0;
  // The remainder keeps the sign of the dividend, so 360 is added before the second one: -90 gives
  // 270, and 450 gives 90.
  const std::int64_t turn = ((whole_number(dict->get(names::kVLPictureRotate)) % 360) + 360) % 360;
  // Integer division rounds down to a quarter turn, so 135 becomes 90 and the result is 0, 90, 180
  // or 270.
  return static_cast<int>(turn / 90 * 90);
}

}  // namespace vl::annot
