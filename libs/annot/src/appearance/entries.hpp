// Reading the entries an appearance is drawn from, with their shape checks
// and defaults. Entries are taken as they stand in the annotation
// dictionary: a value held by reference counts as absent or of the wrong
// kind.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "annot/rgb.hpp"
#include "cos/dictionary.hpp"
#include "cos/rect.hpp"

namespace vl::annot::appearance {

// The numbers of an array whose every element is an integer or a real;
// none when the key is absent, the value is not an array or an element is
// not a number.
std::optional<std::vector<double>> number_list(const cos::Dictionary& dict, cos::KeyView key);
// The same for the elements of an array.
std::optional<std::vector<double>> numbers_of(const std::vector<cos::Object>& array);
bool all_finite(std::span<const double> numbers);

// Rect as four finite numbers, normalised (lower-left corner first).
std::optional<cos::Rect> working_rect(const cos::Dictionary& annotation);

// A Name's bytes as text (ill-formed UTF-8 replaced), or none.
std::optional<std::string> name_text(const cos::Dictionary& dict, cos::KeyView key);
// Whether the entry is a Name whose bytes are well-formed UTF-8.
bool is_utf8_name(const cos::Dictionary& dict, cos::KeyView key);
// A String's text (PDF text-string decoding), or none.
std::optional<std::string> string_text(const cos::Dictionary& dict, cos::KeyView key);

// CA clamped to 0..1; 1 when absent or not a number.
double opacity(const cos::Dictionary& annotation);
// BS W, else the third number of Border, else 1; never negative, and 0 for
// a width that is not finite.
double border_width(const cos::Dictionary& annotation);
// "[d1 d2 ...] 0 d\n" for a BS whose S is D (its D, or [3] when D is
// absent, empty or unusable); else "".
std::string dash_pattern(const cos::Dictionary& annotation);
// Whether BE is a dictionary whose S is the name C.
bool is_cloudy(const cos::Dictionary& annotation);
// The I of BE; 1 when absent or not a number.
double cloud_intensity(const cos::Dictionary& annotation);
// IC, or fallback when IC is absent or unusable.
std::optional<Rgb> interior_color(const cos::Dictionary& annotation, std::optional<Rgb> fallback);

}  // namespace vl::annot::appearance
