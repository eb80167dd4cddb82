/*
 * Reads, checks and changes how a field looks: border, fill, text colour and font.
 * field_properties gathers these from /MK, /BS and the default appearance string (/DA) into a
 * FieldLook. A change arrives as an AppearancePatch, where validate_appearance_patch checks its
 * numbers, apply_appearance_patch writes the border and fill entries to the widget, and
 * patch_default_appearance returns a new /DA string for the caller to store. None of these redraws
 * the widget. turn_rect_quarter is independent of the rest and only computes a rectangle.
 */
#include "forms/author/look.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "appearance/appearance_detail.hpp"
#include "base/ascii.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/appearance.hpp"

namespace vl::forms::author {

namespace names = cos::names;
using content::format_number;

namespace {

constexpr double kMaxBorderWidth = 12;
// This limit applies to strings built from scratch by look_default_appearance, while the larger
// one below applies when an existing string is edited.
constexpr double kMaxLookFontSize = 100;
constexpr double kMaxDaFontSize = 300;
constexpr double kMinFieldSide = 4;

const char* const kColourMessage = "appearance colours must be finite RGB values between 0 and 1";
const char* const kWidthMessage = "border width must be between 0 and 12 points";

bool unit(double v) { return std::isfinite(v) && v >= 0 && v <= 1; }
bool valid(const Rgb& c) { return unit(c.r) && unit(c.g) && unit(c.b); }
bool valid_width(double w) { return std::isfinite(w) && w >= 0 && w <= kMaxBorderWidth; }

std::vector<std::string> tokens_of(std::string_view text) {
  // The views point into the caller's text, so they are copied into strings that can be replaced
  // and outlive it.
  const std::vector<std::string_view> views = appearance::detail::da_tokens(text);
  return std::vector<std::string>(views.begin(), views.end());
}

// Numbers as the DA rewrite recognises colour operands.
bool is_number(const std::string& token) {
  std::string t = token;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.erase(0, 1);
  const std::string lower = base::ascii_lower(t);
  // These words count as numbers so that a colour operator with such operands is still recognised
  // and replaced.
  if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
  return appearance::detail::decimal(t).has_value();
}

// Takes operands followed by an operator, such as "0 0 1 rg". The number of operands, not the
// operator's name, selects grey, RGB or CMYK, and another count gives the default colour.
Rgb colour_of_operator(const std::string& op) {
  const std::vector<std::string> t = tokens_of(op);
  std::vector<double> n;
  // The last token is the operator and is left out; an operand that can't be parsed counts as 0.
  for (std::size_t i = 0; i + 1 < t.size(); ++i) n.push_back(appearance::detail::decimal(t[i]).value_or(0));
  if (n.size() == 1) return {n[0], n[0], n[0]};
  if (n.size() == 3) return {n[0], n[1], n[2]};
  // Black darkens each channel by the same factor: "0.2 0 0 0.5 k" gives red 0.8 * 0.5 = 0.4, and
  // green and blue 0.5.
  if (n.size() == 4) return {(1 - n[0]) * (1 - n[3]), (1 - n[1]) * (1 - n[3]), (1 - n[2]) * (1 - n[3])};
  return {};
}

// Stores dict back where it came from: into the referenced object, or as
// the widget's direct entry.
base::Status<Error> store_sub_dictionary(cos::Document& document, cos::ObjectId widget, const cos::Object* entry,
                                         std::string_view key, cos::Dictionary dict) {
  if (entry != nullptr) {
    // A reference that does not lead to a dictionary is not followed; the direct entry written
    // below replaces it.
    if (auto ref = entry->as_reference(); ref && document.object(ref->number)->as_dict() != nullptr) {
      document.set_object(ref->number, ref->generation, cos::Object(std::move(dict)));
      return base::ok_status<Error>();
    }
  }
  auto done = document.update_dictionary(widget.number, widget.generation,
                                         [&](cos::Dictionary& d) { d.set(key, cos::Object(dict)); });
  if (!done.ok()) return base::err(Error(std::move(done).error()));
  return base::ok_status<Error>();
}

}  // namespace

FieldLook field_properties(const cos::Document& document, const Field& field) {
  cos::Dictionary widget;
  // The first widget stands for the whole field. Without widgets the dictionary stays empty, and
  // only the field's default appearance contributes to the result.
  if (!field.widgets.empty()) widget = appearance::detail::widget_dict(document, field.widgets[0].id);
  const cos::Resolved<cos::Dictionary> owned(widget);
  const cos::Resolved<cos::Dictionary> mk = cos::dictionary(document, owned, names::kMK);
  const cos::Resolved<cos::Dictionary> bs = cos::dictionary(document, owned, names::kBS);
  const cos::Resolved<cos::Object> own_da = cos::resolve(document, owned, names::kDA);
  // A /DA string on the widget itself takes precedence over the field's.
  const appearance::DefaultAppearance da =
      appearance::parse_da(own_da->as_string() != nullptr ? own_da->as_string()->to_text() : field.default_appearance);
  FieldLook look;
  look.text_colour = colour_of_operator(da.colour);
  if (mk) {
    look.border_colour = read_colour(document, mk->get(names::kBC));
    look.background_colour = read_colour(document, mk->get(names::kBG));
  }
  if (bs) {
    // A /BS without a usable /W means a width of 1, the PDF default; without a /BS the value
    // FieldLook starts with is kept.
    look.border_width = cos::number(document, bs, names::kW).value_or(1);
    const cos::Resolved<base::ByteVec> s = cos::name(document, bs, names::kS);
    if (s && s->size() == 1) {
      switch ((*s)[0]) {
        case 'B': look.border_style = BorderStyle::Beveled; break;
        case 'D': look.border_style = BorderStyle::Dashed; break;
        case 'I': look.border_style = BorderStyle::Inset; break;
        case 'U': look.border_style = BorderStyle::Underline; break;
        // An unknown style letter, like the S of a solid border, leaves the default style in
        // place.
        default: break;
      }
    }
  }
  // The font may appear under its short resource name or its full name. A font not listed here
  // leaves the default of FieldLook.
  if (da.font == "TiRo" || da.font == "Times-Roman") look.font = FieldFont::TimesRoman;
  if (da.font == "Cour" || da.font == "Courier") look.font = FieldFont::Courier;
  return look;
}

base::Status<Error> validate_appearance_patch(const AppearancePatch& patch) {
  for (const ColourChange* c : {&patch.border_colour, &patch.background_colour, &patch.text_colour}) {
    // A colour change has two layers: the outer one is empty when the colour is to be left alone,
    // the inner one when it is to be removed. Only a colour that is actually given has numbers to
    // check.
    if (*c && **c && !valid(***c)) return base::err(Error::invalid(kColourMessage));
  }
  if (patch.border_width && !valid_width(*patch.border_width)) return base::err(Error::invalid(kWidthMessage));
  return base::ok_status<Error>();
}

// This tests only for finite numbers; the ranges enforced for patches are not applied, so a border
// width of 20 passes here but not there.
base::Status<Error> validate_look(const FieldLook& look) {
  for (const std::optional<Rgb>& c : {look.border_colour, look.background_colour, std::optional(look.text_colour)}) {
    if (c && !(std::isfinite(c->r) && std::isfinite(c->g) && std::isfinite(c->b))) {
      return base::err(Error::invalid(kColourMessage));
    }
  }
  if (!std::isfinite(look.border_width)) return base::err(Error::invalid(kWidthMessage));
  return base::ok_status<Error>();
}

base::Status<Error> apply_appearance_patch(cos::Document& document, const Widget& widget,
                                           const AppearancePatch& patch) {
  const bool colours = patch.border_colour || patch.background_colour;
  const bool border = patch.border_width || patch.border_style;
  // A patch that changes only text or font ends here, before the widget is looked up, because
  // those settings live in the /DA string.
  if (!colours && !border) return base::ok_status<Error>();
  const cos::Document::ObjectPtr object = document.object(widget.id.number);
  if (object->as_dict() == nullptr) return base::err(Error::invalid("the widget is not a dictionary"));
  const cos::Dictionary& dict = *object->as_dict();
  const cos::Resolved<cos::Dictionary> owned(cos::Resolved<cos::Object>(object), &dict);
  if (colours) {
    const cos::Resolved<cos::Dictionary> old = cos::dictionary(document, owned, names::kMK);
    cos::Dictionary mk = old ? *old : cos::Dictionary();
    for (const auto& [key, change] :
         {std::pair{names::kBC, &patch.border_colour}, std::pair{names::kBG, &patch.background_colour}}) {
      // An absent change keeps the old entry, while a change holding no colour removes the key.
      if (!*change) continue;
      if (**change) {
        mk.set(key, rgb_array(***change));
      } else {
        mk.remove(key);
      }
    }
    VL_CHECK(store_sub_dictionary(document, widget.id, dict.get(names::kMK), names::kMK, std::move(mk)));
  }
  if (border) {
    // The widget is fetched again because storing /MK may have changed it, and the dictionary read
    // earlier could be out of date.
    const cos::Document::ObjectPtr now = document.object(widget.id.number);
    const cos::Dictionary* now_dict = now->as_dict();
    const cos::Resolved<cos::Dictionary> now_owned(cos::Resolved<cos::Object>(now), now_dict);
    const cos::Resolved<cos::Dictionary> old = cos::dictionary(document, now_owned, names::kBS);
    cos::Dictionary bs = old ? *old : cos::Dictionary();
    // Width and style are set separately, so a patch with only one of them keeps the other as it
    // was.
    if (patch.border_width) bs.set(names::kW, cos::Object(*patch.border_width));
    if (patch.border_style) {
      bs.set(names::kS, cos::Object::name(pdf_name(*patch.border_style)));
      // A dashed border gets a pattern only if none is stored, so an existing /D survives a change
      // of style.
      if (*patch.border_style == BorderStyle::Dashed && !bs.contains_key(names::kD)) {
        bs.set(names::kD, cos::Object(cos::Object::Array{cos::Object(3)}));
      }
    }
    VL_CHECK(store_sub_dictionary(document, widget.id, now_dict->get(names::kBS), names::kBS, std::move(bs)));
  }
  return base::ok_status<Error>();
}

std::string patch_default_appearance(std::string_view da, std::optional<double> font_size,
                                     const AppearancePatch& patch) {
  // A request to remove the text colour counts as no change, as the inner value is empty.
  const bool colour = patch.text_colour && *patch.text_colour;
  if (!patch.font && !font_size && !colour) return std::string(da);
  std::vector<std::string> tokens = tokens_of(da);
  if (patch.font || font_size) {
    const appearance::DefaultAppearance parsed = appearance::parse_da(da);
    // Whatever the patch leaves out is taken from the old string: changing only the size of "/Helv
    // 12 Tf 0 g" to 10 gives "/Helv 10 Tf 0 g".
    const std::string font = patch.font ? std::string(resource_name(*patch.font)) : parsed.font;
    const std::string size = format_number(std::clamp(font_size.value_or(parsed.size), 0.0, kMaxDaFontSize));
    std::optional<std::size_t> tf;
    // The last Tf is the one in effect, so the search keeps overwriting its result. It starts at 2
    // so that both operands are certain to exist.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      if (tokens[i] == "Tf") tf = i;
    }
    if (tf) {
      tokens[*tf - 2] = "/" + font;
      tokens[*tf - 1] = size;
    } else {
      tokens.insert(tokens.end(), {"/" + font, size, "Tf"});
    }
  }
  if (colour) {
    const Rgb& c = **patch.text_colour;
    const std::vector<std::string> fresh{format_number(c.r), format_number(c.g), format_number(c.b), "rg"};
    bool replaced = false;
    // The search runs backwards to replace the last colour operator, the one in effect. Setting
    // red in "/Helv 12 Tf 0 g" finds "0 g" and gives "/Helv 12 Tf 1 0 0 rg".
    for (std::size_t i = tokens.size(); i-- > 0 && !replaced;) {
      const std::size_t operands = tokens[i] == "g" ? 1 : tokens[i] == "rg" ? 3 : tokens[i] == "k" ? 4 : 0;
      // An operator with too few tokens before it is passed over; without this test, i - operands
      // would wrap around.
      if (operands == 0 || i < operands) continue;
      if (!std::all_of(tokens.begin() + static_cast<std::ptrdiff_t>(i - operands),
                       tokens.begin() + static_cast<std::ptrdiff_t>(i), is_number)) {
        continue;
      }
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i - operands),
                   tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
      // The position is worked out again because erasing invalidates iterators into the vector.
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i - operands), fresh.begin(), fresh.end());
      replaced = true;
    }
    if (!replaced) tokens.insert(tokens.end(), fresh.begin(), fresh.end());
  }
  std::string out;
  // Tokens are joined by single spaces, so the original spacing is lost once something has
  // changed.
  for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

std::string look_default_appearance(FieldFont font, double size, const Rgb& colour) {
  // Only the size is limited here; the colour is written as given, so its range is up to the
  // caller.
  return "/" + std::string(resource_name(font)) + " " + format_number(std::clamp(size, 0.0, kMaxLookFontSize)) +
         " Tf " + format_number(colour.r) + " " + format_number(colour.g) + " " + format_number(colour.b) + " rg";
}

// Swaps width and height around the same centre: {100, 100, 200, 120} has centre (150, 110) and
// becomes {140, 60, 160, 160}. Corners may come in any order, and the result is sorted.
std::optional<std::array<double, 4>> turn_rect_quarter(const std::array<double, 4>& rect) {
  for (const double v : rect) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  const auto [x0, x1] = std::minmax(rect[0], rect[2]);
  const auto [y0, y1] = std::minmax(rect[1], rect[3]);
  const double cx = (x0 + x1) / 2;
  const double cy = (y0 + y1) / 2;
  const double hw = (x1 - x0) / 2;
  const double hh = (y1 - y0) / 2;
  const std::array<double, 4> out{cx - hh, cy - hw, cx + hh, cy + hw};
  // Finite input can still overflow when two very large coordinates are added, so the result is
  // tested as well.
  for (const double v : out) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  if (out[2] - out[0] < kMinFieldSide || out[3] - out[1] < kMinFieldSide) return std::nullopt;
  return out;
}

}  // namespace vl::forms::author
