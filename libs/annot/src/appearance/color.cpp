/*
 * Reads colour arrays and writes colour operators. read_color keeps an absent colour apart from a
 * broken one, because build_appearance draws without the first but gives up on the second.
 */
#include "appearance/color.hpp"

#include <cmath>
#include <vector>

#include "appearance/content_text.hpp"
#include "cos/object.hpp"

namespace vl::annot::appearance {

std::optional<Rgb> ColorEntry::color() const {
  // None and Invalid look alike from here on, so callers that must tell them apart test kind
  // first.
  if (kind != Kind::Rgb) return std::nullopt;
  return rgb;
}

ColorEntry read_color(const cos::Dictionary& dict, cos::KeyView key) {
  const cos::Object* value = dict.get(key);
  if (value == nullptr) return {};
  const cos::Object::Array* array = value->as_array();
  if (array == nullptr) return {ColorEntry::Kind::Invalid, {}};
  std::vector<double> c;
  c.reserve(array->size());
  for (const cos::Object& element : *array) {
    const std::optional<double> v = element.as_f64();
    // A component that is not finite would reach content as "0" at best:
    // the entry is unusable, not a colour.
    if (!v || !std::isfinite(*v)) return {ColorEntry::Kind::Invalid, {}};
    c.push_back(*v);
  }
  switch (c.size()) {
    case 0: return {};
    case 1: return {ColorEntry::Kind::Rgb, {c[0], c[0], c[0]}};
    case 3: return {ColorEntry::Kind::Rgb, {c[0], c[1], c[2]}};
    // Each ink and black both darken their channel: [0.2 0 0 0.5] gives red 0.8 * 0.5 = 0.4, and
    // green and blue 1 * 0.5 = 0.5.
    case 4: return {ColorEntry::Kind::Rgb, {(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])}};
    default: return {ColorEntry::Kind::Invalid, {}};
  }
}

std::string fill_color(const Rgb& color) {
  std::string out;
  emit(out, "{} {} {} rg\n", {color.red, color.green, color.blue});
  return out;
}

std::string stroke_color(const Rgb& color) {
  std::string out;
  emit(out, "{} {} {} RG\n", {color.red, color.green, color.blue});
  return out;
}

}  // namespace vl::annot::appearance
