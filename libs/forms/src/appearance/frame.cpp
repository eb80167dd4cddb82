// Backgrounds and borders from /MK /BG, /MK /BC and /BS.
#include <algorithm>
#include <cmath>

#include "appearance_detail.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::forms::appearance {

namespace names = cos::names;
using content::format_number;

namespace {

// The fill operator of a colour array under key; none for an unusable
// count of components or a component that is not finite.
std::optional<std::string> colour_operator(const cos::Document& document, const cos::Resolved<cos::Dictionary>& mk,
                                           std::string_view key) {
  const cos::Resolved<cos::Object::Array> items = cos::array(document, mk, key);
  if (!items) return std::nullopt;
  std::string operands;
  std::size_t count = 0;
  for (const cos::Object& item : *items) {
    const std::optional<double> v = cos::number(document, cos::Resolved<cos::Object>(items, &item));
    // An item that is no number is skipped without being counted, so three numbers and a stray
    // name still make an RGB colour.
    if (!v) continue;
    if (!std::isfinite(*v)) return std::nullopt;
    operands += format_number(*v) + " ";
    ++count;
  }
  // One component is grey, three are RGB and four CMYK. An empty array ends in none, so nothing is
  // painted.
  switch (count) {
    case 1: return operands + "g";
    case 3: return operands + "rg";
    case 4: return operands + "k";
    default: return std::nullopt;
  }
}

// Turns a fill operator into its stroking twin by splitting at the last space: "1 0 0 rg" becomes
// "1 0 0 RG".
std::string stroke_colour(const std::string& fill) {
  const std::size_t space = fill.rfind(' ');
  if (space == std::string::npos) return "0 G";
  const std::string op = fill.substr(space + 1);
  const std::string operands = fill.substr(0, space);
  if (op == "g") return operands + " G";
  if (op == "rg") return operands + " RG";
  if (op == "k") return operands + " K";
  return "0 G";
}

std::string n(double x) { return format_number(x); }

}  // namespace

// Returns the drawing operators and the inset, the width along the edges that the border takes and
// that text must keep clear of. The background comes first so that the border lies on top. Without
// /MK there is neither, whatever /BS says.
std::pair<std::string, double> border_and_background(const cos::Document& document, const cos::Dictionary& widget,
                                                     double w, double h) {
  const cos::Resolved<cos::Dictionary> owned(widget);
  const cos::Resolved<cos::Dictionary> mk = cos::dictionary(document, owned, names::kMK);
  std::string out;
  if (!mk) return {out, 0};
  if (auto bg = colour_operator(document, mk, names::kBG)) out += *bg + "\n0 0 " + n(w) + " " + n(h) + " re f\n";

  const cos::Resolved<cos::Dictionary> bs = cos::dictionary(document, owned, names::kBS);
  double x = 1;
  if (bs) {
    // A width that is not finite counts as missing.
    if (auto width = cos::number(document, bs, names::kW); width && std::isfinite(*width)) x = *width;
  }
  // A negative width counts as 0, and a border of width 0 or without a colour leaves just the
  // background, with inset 0.
  x = std::max(x, 0.0);
  const std::optional<std::string> bc = colour_operator(document, mk, names::kBC);
  if (!bc || x == 0) return {out, 0};

  std::string style;
  if (bs) {
    if (const base::ByteVec* s = cos::name(document, bs, names::kS).get()) style = std::string(base::as_chars(*s));
  }
  const std::string s = stroke_colour(*bc);
  if (style == "U") {
    // The line runs at half its width above the bottom, so its lower edge meets the edge of the
    // box.
    out += s + "\n" + n(x) + " w\n0 " + n(x / 2) + " m " + n(w) + " " + n(x / 2) + " l S\n";
    return {out, x};
  }
  out += s + "\n" + n(x) + " w\n";
  if (style == "D") out += "[3] 0 d\n";
  // A stroke lies half on each side of its path, so the rectangle is moved in by x / 2. With w =
  // 100 and x = 2 it starts at 1 and is 98 wide, which puts the outer edge exactly on the box. The
  // dash pattern is then reset for whatever is drawn next.
  out += n(x / 2) + " " + n(x / 2) + " " + n(w - x) + " " + n(h - x) + " re S\n[] 0 d\n";
  if (style == "B" || style == "I") {
    // A beveled border is white at the top left and grey at the bottom right, as if raised; an
    // inset one has the darker grey at the top left, as if sunk.
    const std::string c1 = style == "B" ? "1 g" : "0.5 g";
    const std::string c2 = style == "B" ? "0.5 g" : "0.75 g";
    // Each polygon is an L-shaped band between x and 2x from the edges, this one along the left
    // and top, the next along the bottom and right. They double the inset.
    out += c1 + "\n" + n(x) + " " + n(x) + " m " + n(x) + " " + n(h - x) + " l " + n(w - x) + " " + n(h - x) + " l " +
           n(w - 2 * x) + " " + n(h - 2 * x) + " l " + n(2 * x) + " " + n(h - 2 * x) + " l " + n(2 * x) + " " +
           n(2 * x) + " l f\n";
    out += c2 + "\n" + n(w - x) + " " + n(h - x) + " m " + n(w - x) + " " + n(x) + " l " + n(x) + " " + n(x) + " l " +
           n(2 * x) + " " + n(2 * x) + " l " + n(w - 2 * x) + " " + n(2 * x) + " l " + n(w - 2 * x) + " " +
           n(h - 2 * x) + " l f\n";
    return {out, 2 * x};
  }
  return {out, x};
}

}  // namespace vl::forms::appearance
