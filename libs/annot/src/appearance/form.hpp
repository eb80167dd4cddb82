// The Form XObject every appearance ends in, and the resources its content
// names.
#pragma once

#include <optional>
#include <string_view>

#include "content/matrix.hpp"
#include "cos/dictionary.hpp"
#include "cos/object.hpp"
#include "cos/rect.hpp"
#include "cos/stream.hpp"

namespace vl::annot::appearance {

// Type XObject, Subtype Form, FormType 1, BBox (four reals), Resources
// (direct), then Matrix (six reals) when one is given, in this order; the
// content Flate-compressed, which puts Filter last.
cos::Stream form_xobject(const cos::Rect& box, std::string_view content, cos::Dictionary resources,
                         const std::optional<content::Matrix>& matrix = std::nullopt);

// { GS0: << Type ExtGState [BM Multiply] CA ca >> } when the annotation is
// translucent or a highlight (which always multiplies with the page); none
// otherwise.
std::optional<cos::Dictionary> opacity_resources(double opacity, bool highlight);

// << Type Font Subtype Type1 BaseFont base_font Encoding WinAnsiEncoding >>.
cos::Object type1_font_dict(std::string_view base_font);

// Sets Font in resources to { Helv: Helvetica }, for text in the regular
// standard font.
void set_helvetica_font(cos::Dictionary& resources);

}  // namespace vl::annot::appearance
