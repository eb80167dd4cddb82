/*
 * Builds the drawing streams for button widgets and puts an image on a push button.
 * widget_frame_content turns the fill and border colours under /MK into drawing operators and
 * returns them with the widget's box; push_button_appearance appends the icon and caption to that
 * text, and appearance_xobject wraps the result as a form XObject. set_field_image works from the
 * other end: it stores an icon under /MK for each widget of the field, then asks for a refresh so
 * that the drawing follows the new entries.
 */
#include "forms/author/button_appearance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "appearance/appearance_detail.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "fonts/standard_text.hpp"
#include "forms/read_fields.hpp"
#include "forms/widget_state.hpp"

namespace vl::forms::author {

namespace names = cos::names;

namespace {

// Positions in frames and captions are written with a fixed count of
// decimals; a value that is not finite is written 0, never "inf".
std::string fixed(double x, int decimals) {
  if (!std::isfinite(x)) x = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

// Three finite numbers of a direct array; other arrays draw nothing.
std::optional<std::string> rgb_operands(const cos::Dictionary& mk, std::string_view key) {
  const cos::Object::Array* items = mk.get_array(key);
  if (items == nullptr) return std::nullopt;
  std::string out;
  int count = 0;
  for (const cos::Object& item : *items) {
    const std::optional<double> v = item.as_f64();
    // Items that are not numbers are skipped rather than counted, while a single number that is
    // not finite rejects the whole array.
    if (!v) continue;
    if (!std::isfinite(*v)) return std::nullopt;
    out += (count++ == 0 ? "" : " ") + content::format_number(*v);
  }
  // Arrays with one or four numbers, which PDF reads as grey and CMYK, end here too, so only RGB
  // colours are drawn.
  if (count != 3) return std::nullopt;
  return out;
}

}  // namespace

cos::Stream appearance_xobject(const appearance::AppearanceBox& box, std::string_view content,
                               cos::Dictionary resources) {
  cos::Dictionary dict = cos::Dictionary::from_iter(
      {{names::kType, cos::Object::name(names::kXObject)}, {names::kSubtype, cos::Object::name(names::kForm)}});
  appearance::write_box(dict, box);
  dict.set(names::kResources, cos::Object(std::move(resources)));
  return cos::Stream::new_compressed(std::move(dict), base::as_bytes(content));
}

std::pair<std::string, appearance::AppearanceBox> widget_frame_content(const cos::Document& document,
                                                                       const Widget& widget) {
  const cos::Dictionary dict = appearance::detail::widget_dict(document, widget.id);
  const appearance::AppearanceBox box = appearance::detail::widget_box(document, dict, widget.rect);
  std::string out;
  // The fill is written before the border so that the border is painted on top. No q/Q surrounds
  // them, so the colours stay set for whatever a caller appends, and appended text has to choose
  // its own colour.
  if (const cos::Dictionary* mk = dict.get_dict(names::kMK)) {
    if (auto bg = rgb_operands(*mk, names::kBG)) {
      out += *bg + " rg 0 0 " + fixed(box.width, 3) + " " + fixed(box.height, 3) + " re f\n";
    }
    if (auto bc = rgb_operands(*mk, names::kBC)) {
      // A stroke is centred on its path, so the 1 unit line is moved in by 0.5 to keep it inside
      // the box. For a width of 100 the path runs from 0.5 to 99.5 and the ink covers 0 to 1 and
      // 99 to 100.
      out += *bc + " RG 1 w 0.5 0.5 " + fixed(box.width - 1, 3) + " " + fixed(box.height - 1, 3) + " re S\n";
    }
  }
  return {out, box};
}

cos::Stream frame_appearance(const cos::Document& document, const Widget& widget) {
  auto [content, box] = widget_frame_content(document, widget);
  // The frame uses only path and colour operators, so it needs no fonts or other resources.
  return appearance_xobject(box, content, cos::Dictionary());
}

cos::Stream push_button_appearance(const cos::Document& document, const Widget& widget) {
  auto [content, box] = widget_frame_content(document, widget);
  const double w = box.width;
  const double h = box.height;
  const cos::Dictionary dict = appearance::detail::widget_dict(document, widget.id);
  const cos::Resolved<cos::Dictionary> mk = cos::dictionary(document, cos::Resolved<cos::Dictionary>(dict), names::kMK);
  std::string caption;
  bool icon_only = false;
  std::optional<cos::ObjectId> icon;
  if (mk) {
    const cos::Resolved<cos::Object> ca = cos::resolve(document, mk, names::kCA);
    if (ca->as_string() != nullptr) caption = ca->as_string()->to_text();
    const cos::Resolved<cos::Object> tp = cos::resolve(document, mk, names::kTP);
    // A /TP of integer 1 suppresses the caption. With other values the caption is still drawn,
    // centred over the icon if there is one.
    icon_only = tp->kind() == cos::Object::Kind::Integer && tp->as_i64() == std::optional<std::int64_t>(1);
    // Only an indirect icon is accepted, because the same reference is reused below as the /Icon
    // resource.
    icon = mk->get_reference(names::kI);
  }
  cos::Dictionary resources;
  resources.set(names::kFont, cos::Object(cos::Dictionary::from_iter(
                                  {{names::kHelv, appearance::detail::standard_font_dict(names::kHelvetica)}})));
  if (icon) {
    const cos::Document::ObjectPtr stream = document.object(icon->number);
    const cos::Object::Array* bbox =
        stream->as_stream() != nullptr ? stream->as_stream()->dict.get_array(names::kBBox) : nullptr;
    std::vector<double> n;
    if (bbox != nullptr) {
      for (const cos::Object& v : *bbox) {
        if (auto x = v.as_f64(); x && std::isfinite(*x)) n.push_back(*x);
      }
    }
    // The icon is drawn only if its /BBox holds exactly four finite numbers in ascending order,
    // which also keeps the divisions below from dividing by zero.
    if (n.size() == 4 && n[0] < n[2] && n[1] < n[3]) {
      // One scale serves both axes, so the icon keeps its proportions inside a margin of 1 unit. A
      // 102 by 52 widget with a 200 by 100 icon gives min(100/200, 50/100) = 0.5. A widget
      // narrower than 2 units would give a negative scale, which is raised to 0.
      const double s = std::max(std::min((w - 2) / (n[2] - n[0]), (h - 2) / (n[3] - n[1])), 0.0);
      // The first term centres the scaled icon and the second cancels the origin of its /BBox,
      // which need not be 0. In the example above with an origin of 0, tx is (102 - 100) / 2 = 1.
      const double tx = (w - (n[2] - n[0]) * s) / 2 - n[0] * s;
      const double ty = (h - (n[3] - n[1]) * s) / 2 - n[1] * s;
      // The q/Q pair confines the scaling to the icon; without it the caption would be scaled and
      // shifted too.
      content +=
          "q " + fixed(s, 6) + " 0 0 " + fixed(s, 6) + " " + fixed(tx, 3) + " " + fixed(ty, 3) + " cm /Icon Do Q\n";
      resources.set(names::kXObject, cos::Object(cos::Dictionary::from_iter({{"Icon", cos::Object(*icon)}})));
    }
  }
  if (!icon_only && !caption.empty()) {
    // The text grows with the button between fixed limits: a height of 20 gives 9.6, a height of 8
    // gives 2.4 raised to 4, and a height of 40 gives 21.6 cut to 14.
    const double size = std::clamp((h - 4) * 0.6, 4.0, 14.0);
    const double tw = fonts::standard_text_width(caption, size);
    // The baseline treats the letters as 0.7 of the font size high. For a height of 20 and a size
    // of 9.6 it lies at (20 - 6.72) / 2 = 6.64.
    content += "BT /Helv " + fixed(size, 2) + " Tf 0 g 1 0 0 1 " + fixed((w - tw) / 2, 3) + " " +
               fixed((h - 0.7 * size) / 2, 3) + " Tm ";
    content += base::as_chars(fonts::pdf_string_literal(fonts::encode_winansi(caption)));
    content += " Tj ET\n";
  }
  return appearance_xobject(box, content, std::move(resources));
}

base::Status<Error> set_field_image(cos::Document& document, std::string_view name, cos::ObjectId image,
                                    std::uint32_t width, std::uint32_t height) {
  const std::vector<Field> fields = read_fields(document);
  const Field* field = forms::detail::find_field(fields, name);
  if (field == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  if (field->kind != FieldKind::PushButton) {
    return base::err(Error::invalid(std::string(name) + " is not a button or image field"));
  }
  // A zero side is raised to 1 so that the box never collapses.
  const double w = std::max<std::uint32_t>(width, 1);
  const double h = std::max<std::uint32_t>(height, 1);
  // PDF paints an image into the unit square, so the matrix has to stretch it to w by h. A 640 by
  // 480 image gives "640 0 0 480 0 0 cm".
  const std::string content = "q " + std::to_string(static_cast<std::uint64_t>(w)) + " 0 0 " +
                              std::to_string(static_cast<std::uint64_t>(h)) + " 0 0 cm /Im0 Do Q";
  cos::Dictionary resources;
  resources.set(names::kXObject, cos::Object(cos::Dictionary::from_iter({{"Im0", cos::Object(image)}})));
  // The wrapped image is added once, and the widgets of the field all refer to that one object.
  auto icon = document.add_object(
      cos::Object(appearance_xobject(appearance::rotated_box(0, w, h), content, std::move(resources))));
  if (!icon.ok()) return base::err(Error(std::move(icon).error()));
  for (const Widget& widget : field->widgets) {
    const cos::Dictionary dict = appearance::detail::widget_dict(document, widget.id);
    const cos::Resolved<cos::Dictionary> old =
        cos::dictionary(document, cos::Resolved<cos::Dictionary>(dict), names::kMK);
    // A copy is changed and stored directly in the widget, so an /MK held in an object of its own
    // is not edited.
    cos::Dictionary mk = old ? *old : cos::Dictionary();
    mk.set(names::kI, cos::Object(*icon));
    // A /TP that is already there is kept, so a button set up to show its caption goes on doing
    // so.
    if (!mk.contains_key(names::kTP)) mk.set(names::kTP, cos::Object(1));
    auto done = document.update_dictionary(widget.id.number, widget.id.generation,
                                           [&](cos::Dictionary& d) { d.set(names::kMK, cos::Object(mk)); });
    if (!done.ok()) return base::err(Error(std::move(done).error()));
  }
  // The refresh has to come last, since push_button_appearance reads the icon back from /MK.
  return refresh_field_appearance(document, name);
}

}  // namespace vl::forms::author
