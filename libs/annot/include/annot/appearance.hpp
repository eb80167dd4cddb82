// The normal appearance of a comment: annot::appearance::build_appearance
// draws every comment kind the program creates or edits into a Form XObject
// in the page's default user space, from the annotation dictionary alone.
//
// Pure functions of their arguments: safe on any thread for a dictionary
// nobody changes meanwhile.
#pragma once

#include <optional>
#include <string_view>

#include "annot/line_ending.hpp"
#include "annot/rgb.hpp"
#include "cos/dictionary.hpp"
#include "cos/stream.hpp"

namespace vl::annot::appearance {

// The normal appearance of the annotation: a stream whose dictionary holds,
// in this order, Type XObject, Subtype Form, FormType 1, BBox (the
// normalised Rect; 0 0 20 20 for notes and attachments), Resources, Matrix
// (only for a turned picture stamp) and Filter FlateDecode. None for a kind
// that is not drawn here (links, widgets, pop-ups, foreign stamps,
// measurements written by other programs) and for entries that cannot be
// used; it never reports an error of its own, and references inside the
// dictionary are not followed.
std::optional<cos::Stream> build_appearance(const cos::Dictionary& annotation);

// The text colour and font size of a default appearance string (DA).
struct DefaultAppearance {
  Rgb color;         // each component in 0..1; black by default
  double size = 12;  // above 0 and at most 400
};

// The last "r g b rg" or "v g" sets the colour, the last positive "s Tf"
// the size; anything else (CMYK, stroke colours, operators without number
// operands) is ignored. Never fails: a missing or unusable DA gives black
// and 12.
DefaultAppearance parse_default_appearance(const cos::Dictionary& annotation);

// The arc radius of a cloudy border of width border_width:
// 6 + 1.5 × max(width, 0), a width that is not a number counting as 0. New
// cloudy polygons grow their Rect by 1.5 times this around the vertices.
double cloud_size(double border_width);

}  // namespace vl::annot::appearance
