// On and off appearances of check boxes and radio buttons: the frame, and
// on top of it for the on state a vector mark of the widget's check style.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "appearance_detail.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "forms/author/setup.hpp"
#include "forms/texts.hpp"

namespace vl::forms::appearance {

namespace names = cos::names;

namespace {

std::string n(double x) { return content::format_number(x); }

// Points are joined in the order given, h closes the outline back to the first one, and f fills it
// in black. Callers pass four or more points.
std::string fill_polygon(const std::vector<std::pair<double, double>>& points) {
  std::string out = "0 g\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    out += n(points[i].first) + " " + n(points[i].second) + (i == 0 ? " m " : " l ");
  }
  return out + "h f\n";
}

// The mark is centred on (cx, cy) and sized by m, the shorter side of the box, so it keeps its
// shape in an oblong widget. Circle, Diamond, Square and Star are filled, Cross and Check stroked.
// Check breaks out of the switch to the return at the end.
std::string check_symbol(CheckStyle style, double cx, double cy, double m) {
  // A tenth of m, but at least 1 so that a small mark stays visible: m = 8 gives 1, m = 20 gives
  // 2.
  const double lw = std::max(0.1 * m, 1.0);
  switch (style) {
    case CheckStyle::Circle: {
      const double r = 0.25 * m;
      // PDF has no arc operator, so four Bézier curves form the circle; 0.5523 of the radius is
      // the control-point distance that makes a quarter arc nearly round. With m = 20, r is 5 and
      // k about 2.76.
      const double k = 0.5523 * r;
      return "0 g\n" + n(cx + r) + " " + n(cy) + " m " + n(cx + r) + " " + n(cy + k) + " " + n(cx + k) + " " +
             n(cy + r) + " " + n(cx) + " " + n(cy + r) + " c " + n(cx - k) + " " + n(cy + r) + " " + n(cx - r) + " " +
             n(cy + k) + " " + n(cx - r) + " " + n(cy) + " c " + n(cx - r) + " " + n(cy - k) + " " + n(cx - k) + " " +
             n(cy - r) + " " + n(cx) + " " + n(cy - r) + " c " + n(cx + k) + " " + n(cy - r) + " " + n(cx + r) + " " +
             n(cy - k) + " " + n(cx + r) + " " + n(cy) + " c f\n";
    }
    case CheckStyle::Cross: {
      const double r = 0.25 * m;
      return "0 G\n" + n(lw) + " w 1 J\n" + n(cx - r) + " " + n(cy - r) + " m " + n(cx + r) + " " + n(cy + r) +
             " l S\n" + n(cx - r) + " " + n(cy + r) + " m " + n(cx + r) + " " + n(cy - r) + " l S\n";
    }
    case CheckStyle::Diamond:
      return fill_polygon({{cx, cy + 0.3 * m}, {cx + 0.3 * m, cy}, {cx, cy - 0.3 * m}, {cx - 0.3 * m, cy}});
    case CheckStyle::Square: {
      const double c = 0.22 * m;
      return "0 g\n" + n(cx - c) + " " + n(cy - c) + " " + n(2 * c) + " " + n(2 * c) + " re f\n";
    }
    case CheckStyle::Star: {
      std::vector<std::pair<double, double>> points;
      const double outer = 0.32 * m;
      // Ten points 36 degrees apart, starting straight up, alternate between the outer and the
      // inner radius, which yields five tips with five notches between them.
      for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : 0.382 * outer;
        const double angle = std::numbers::pi / 2 + i * std::numbers::pi / 5;
        points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
      }
      return fill_polygon(points);
    }
    case CheckStyle::Check: break;
  }
  return "0 G\n" + n(lw) + " w 1 J 1 j\n" + n(cx - 0.28 * m) + " " + n(cy) + " m " + n(cx - 0.08 * m) + " " +
         n(cy - 0.22 * m) + " l " + n(cx + 0.3 * m) + " " + n(cy + 0.25 * m) + " l S\n";
}

}  // namespace

// Returns an /AP dictionary whose /N holds one form per state. Both forms are added to the
// document here and share the same box and frame, so switching state changes nothing but the mark.
cos::Dictionary check_appearances(cos::Document& document, const Widget& widget, FieldKind kind,
                                  std::string_view on_state) {
  const cos::Dictionary dict = detail::widget_dict(document, widget.id);
  const AppearanceBox box = detail::widget_box(document, dict, widget.rect);
  const std::string frame = border_and_background(document, dict, box.width, box.height).first;
  const CheckStyle style = author::widget_check_style(document, dict, kind);
  // The box has its sides already swapped for a quarter turn, so this centre is in the form's own
  // coordinates.
  const std::string symbol = check_symbol(style, box.width * 0.5, box.height * 0.5, std::min(box.width, box.height));
  cos::Dictionary states;
  states.set(decode_pdf_name(on_state), detail::form_xobject(document, box, frame + symbol));
  states.set(names::kOff, detail::form_xobject(document, box, frame));
  cos::Dictionary ap;
  ap.set(names::kN, cos::Object(std::move(states)));
  return ap;
}

}  // namespace vl::forms::appearance
