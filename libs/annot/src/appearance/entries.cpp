/*
 * Turns raw annotation entries into checked values for the drawing code. Array entries go through
 * number_list and numbers_of, which accept or refuse a list as a whole; the callers then add their
 * own rules on length, sign and finiteness. Readers without a natural default return none, while
 * opacity, border width and cloud intensity fall back to 1 so that callers need not handle a
 * missing entry.
 */
#include "appearance/entries.hpp"

#include <algorithm>
#include <cmath>

#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr double kDefaultDash = 3;

}  // namespace

std::optional<std::vector<double>> number_list(const cos::Dictionary& dict, cos::KeyView key) {
  const std::vector<cos::Object>* array = dict.get_array(key);
  if (array == nullptr) return std::nullopt;
  return numbers_of(*array);
}

std::optional<std::vector<double>> numbers_of(const std::vector<cos::Object>& array) {
  std::vector<double> numbers;
  numbers.reserve(array.size());
  for (const cos::Object& element : array) {
    const std::optional<double> v = element.as_f64();
    // Skipping a bad element would shift the later ones, and callers pick numbers by position.
    if (!v) return std::nullopt;
    numbers.push_back(*v);
  }
  return numbers;
}

// True for an empty list, so callers that need elements check the size as well.
bool all_finite(std::span<const double> numbers) {
  return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
}

std::optional<cos::Rect> working_rect(const cos::Dictionary& annotation) {
  const std::optional<std::vector<double>> r = number_list(annotation, names::kRect);
  // Geometry that is not finite cannot be drawn, and would reach the form's
  // BBox and the content as something other than a number.
  if (!r || r->size() != 4 || !all_finite(*r)) return std::nullopt;
  const std::vector<double>& v = *r;
  // Any two opposite corners will do: [100 50 10 80] becomes x 10 to 100 and y 50 to 80, so widths
  // and heights are never negative.
  return cos::Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

std::optional<std::string> name_text(const cos::Dictionary& dict, cos::KeyView key) {
  const base::ByteVec* name = dict.get_name(key);
  if (name == nullptr) return std::nullopt;
  return base::utf8::lossy(*name);
}

bool is_utf8_name(const cos::Dictionary& dict, cos::KeyView key) {
  const base::ByteVec* name = dict.get_name(key);
  return name != nullptr && base::utf8::is_valid(base::as_chars(*name));
}

std::optional<std::string> string_text(const cos::Dictionary& dict, cos::KeyView key) {
  const cos::Object* value = dict.get(key);
  const cos::PdfString* s = value != nullptr ? value->as_string() : nullptr;
  if (s == nullptr) return std::nullopt;
  return s->to_text();
}

double opacity(const cos::Dictionary& annotation) {
  const cos::Object* ca = annotation.get(names::kCA);
  const std::optional<double> v = ca != nullptr ? ca->as_f64() : std::nullopt;
  // NaN must be caught first because clamp would return it unchanged; infinities are clamped to 0
  // or 1 like other numbers.
  if (!v || std::isnan(*v)) return 1;
  return std::clamp(*v, 0.0, 1.0);
}

double border_width(const cos::Dictionary& annotation) {
  std::optional<double> width;
  if (const cos::Dictionary* bs = annotation.get_dict(names::kBS)) {
    // A W that is not a number leaves width empty, so Border is still consulted.
    if (const cos::Object* w = bs->get(names::kW)) width = w->as_f64();
  }
  if (!width) {
    const std::optional<std::vector<double>> border = number_list(annotation, names::kBorder);
    if (border && border->size() >= 3) width = (*border)[2];
  }
  // Only a missing width becomes 1; an explicit 0 stays 0 and means no border.
  if (!width) return 1;
  // NaN and infinities count as no width: an infinite stroke would move
  // every inset coordinate to infinity.
  if (!std::isfinite(*width)) return 0;
  return std::max(*width, 0.0);
}

std::string dash_pattern(const cos::Dictionary& annotation) {
  const cos::Dictionary* bs = annotation.get_dict(names::kBS);
  if (bs == nullptr) return {};
  const cos::Object* style = bs->get(names::kS);
  // The same name D serves twice: as the value of S it selects the dashed style, and as a key of
  // BS it holds the dash lengths.
  if (style == nullptr || !style->is_name(names::kD)) return {};
  std::optional<std::vector<double>> dashes = number_list(*bs, names::kD);
  const bool usable = dashes && !dashes->empty() && all_finite(*dashes) &&
                      std::none_of(dashes->begin(), dashes->end(), [](double d) { return d < 0; });
  // One negative or non-finite length discards the whole list. D [4 2] gives "[4 2] 0 d", while [4
  // -2] gives "[3] 0 d".
  if (!usable) dashes = std::vector<double>{kDefaultDash};
  std::string out = "[";
  for (std::size_t i = 0; i < dashes->size(); ++i) {
    if (i > 0) out += ' ';
    emit(out, "{}", {(*dashes)[i]});
  }
  out += "] 0 d\n";
  return out;
}

bool is_cloudy(const cos::Dictionary& annotation) {
  const cos::Dictionary* be = annotation.get_dict(names::kBE);
  const cos::Object* style = be != nullptr ? be->get(names::kS) : nullptr;
  // A missing BE, a missing S and another style all count as not cloudy.
  return style != nullptr && style->is_name(names::kC);
}

double cloud_intensity(const cos::Dictionary& annotation) {
  const cos::Dictionary* be = annotation.get_dict(names::kBE);
  const cos::Object* i = be != nullptr ? be->get(names::kI) : nullptr;
  const std::optional<double> v = i != nullptr ? i->as_f64() : std::nullopt;
  // The value is not limited to a range here; negative and infinite numbers pass through to the
  // caller.
  return v && !std::isnan(*v) ? *v : 1;
}

std::optional<Rgb> interior_color(const cos::Dictionary& annotation, std::optional<Rgb> fallback) {
  const ColorEntry ic = read_color(annotation, names::kIC);
  if (ic.kind == ColorEntry::Kind::Rgb) return ic.rgb;
  // An unusable IC is forgiven here, unlike an unusable C, which makes build_appearance return
  // nothing.
  return fallback;
}

}  // namespace vl::annot::appearance
