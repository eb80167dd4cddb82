/*
 * Builds the content stream and font resources of a stamp and wraps them in a form XObject. A
 * signing stamp gets a solid tag with white text, and other categories get a tinted rounded box
 * with text in the stamp colour. The frame is written first, so the label and the optional by-line
 * paint over it. Nearly every measure is a fraction of the box height, while the width only limits
 * how large the text may be. The frame helpers append to one shared operator string, so the order
 * of the calls is the paint order.
 */
#include "appearance/stamp.hpp"

#include <algorithm>

#include "appearance/color.hpp"
#include "appearance/content_text.hpp"
#include "appearance/form.hpp"
#include "cos/names.hpp"
#include "fonts/standard_text.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

namespace {

constexpr std::string_view kHelveticaBold = "Helvetica-Bold";
// Room the bold label needs beyond the regular-weight width table.
constexpr double kBoldAllowance = 1.12;
// Distance of a Bézier control point from the end of its arc, as a fraction of the radius, so that
// one cubic curve closely follows a quarter circle.
constexpr double kKappa = 0.55228475;

// The frame of the signing group: a tag pointing left.
void tag_frame(std::string& out, const cos::Rect& b, double lw, double a, const Rgb& color) {
  // The point of the tag sits at half height on the left edge, and the body starts 0.45 of the
  // height further in. The text area of a signing stamp starts at that same x, so the two factors
  // must change together.
  const double h = b.y1 - b.y0;
  out += fill_color(color) + stroke_color(color);
  emit(out, "{} w 1 j\n{} {} m {} {} l {} {} l {} {} l {} {} l h B\n",
       {lw, b.x0 + a, b.y0 + 0.5 * h, b.x0 + 0.45 * h, b.y1 - a, b.x1 - a, b.y1 - a, b.x1 - a, b.y0 + a,
        b.x0 + 0.45 * h, b.y0 + a});
}

// The frame of every other stamp: a rounded box in a pale tint, outlined
// in the stamp colour.
void rounded_frame(std::string& out, const cos::Rect& b, double lw, double a, const Rgb& color) {
  const double h = b.y1 - b.y0;
  // The corner radius grows with the height until it reaches 8, at a height of 40.
  const double r = std::min(0.2 * h, 8.0);
  const double k = kKappa * r;
  const double L = b.x0 + a;
  const double B = b.y0 + a;
  const double R = b.x1 - a;
  const double T = b.y1 - a;
  // Moves a component 88 percent of the way to white: 0 becomes 0.88 and 1 stays 1.
  const auto tint = [](double c) { return 1 - 0.12 * (1 - c); };
  out += fill_color({tint(color.red), tint(color.green), tint(color.blue)}) + stroke_color(color);
  emit(out,
       "{} w\n{} {} m {} {} l {} {} {} {} {} {} c {} {} l {} {} {} {} {} {} c {} {} l {} {} {} {} {} {} c "
       "{} {} l {} {} {} {} {} {} c h B\n",
       {lw,        L + r, B,         R - r,     B,     R - r + k, B,         R,         B + r - k, R,         B + r, R,
        T - r,     R,     T - r + k, R - r + k, T,     R - r,     T,         L + r,     T,         L + r - k, T,     L,
        T - r + k, L,     T - r,     L,         B + r, L,         B + r - k, L + r - k, B,         L + r,     B});
}

}  // namespace

cos::Stream stamp_appearance(const cos::Rect& box, StampKind kind, const Rgb& color,
                             const std::optional<std::string>& by_line, double opacity, cos::Dictionary resources) {
  const double h = box.y1 - box.y0;
  const bool signing = kind.category() == StampCategory::SignHere;
  std::string out;
  // GS0 is only named here and is not added to resources, so the caller has to pass in resources
  // that define it when opacity is below 1.
  if (opacity < 1) out += "/GS0 gs\n";
  const double lw = std::clamp(0.07 * h, 1.0, 3.0);
  // A stroke is centred on its path, so half the line width falls outside it. The inset keeps that
  // half within the box, with 0.5 to spare: a height of 40 gives a line of 2.8 and an inset of
  // 1.9.
  const double inset = 0.5 * lw + 0.5;
  if (signing) {
    tag_frame(out, box, lw, inset, color);
  } else {
    rounded_frame(out, box, lw, inset, color);
  }

  const double left = signing ? box.x0 + 0.45 * h : box.x0 + 2 * lw;
  const double right = box.x1 - 2 * lw;
  const double band = right - left - 4;
  // A stamp narrower than its frame leaves no room for text: shrinking the
  // label to fit would give it a zero or negative size.
  if (band > 0) {
    const std::string_view label = kind.label();
    double size = by_line ? 0.5 * h : 0.52 * h;
    const double needed = kBoldAllowance * fonts::standard_text_width(label, size);
    // Text width grows in step with the font size, so one scaling is enough: size 20 needing 125
    // in a band of 100 becomes 16.
    if (needed > band) size = size * band / needed;
    const double x = left + (right - left - kBoldAllowance * fonts::standard_text_width(label, size)) / 2;
    // With a by-line the label's baseline moves up to 0.48 of the height to leave room below.
    // Alone, it is centred by taking 0.72 of the size as the letter height: height 50 and size 26
    // put the baseline 15.64 above the bottom.
    const double y = by_line ? box.y0 + 0.48 * h : box.y0 + (h - 0.72 * size) / 2;
    out += "BT\n";
    out += fill_color(signing ? Rgb{1, 1, 1} : color);
    emit(out, "/HelvB {} Tf\n1 0 0 1 {} {} Tm ", {size, x, y});
    append_text_literal(out, label);
    out += " Tj\n";
    if (by_line) {
      double size2 = 0.22 * h;
      const double width2 = fonts::standard_text_width(*by_line, size2);
      if (width2 > band) size2 = size2 * band / width2;
      const double x2 = left + (right - left - fonts::standard_text_width(*by_line, size2)) / 2;
      // Tm replaces the text matrix and does not add to it, so x2 and the baseline are box
      // coordinates, independent of where the label ended.
      emit(out, "/Helv {} Tf\n1 0 0 1 {} {} Tm ", {size2, x2, box.y0 + 0.18 * h});
      append_text_literal(out, *by_line);
      out += " Tj\n";
    }
    out += "ET\n";
    cos::Dictionary fonts;
    fonts.set(names::kHelvB, type1_font_dict(kHelveticaBold));
    fonts.set(names::kHelv, type1_font_dict(names::kHelvetica));
    resources.set(names::kFont, cos::Object(std::move(fonts)));
  }
  return form_xobject(box, out, std::move(resources));
}

}  // namespace vl::annot::appearance
