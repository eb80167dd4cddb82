/*
 * Provides the groundwork for creating and changing form fields. It makes sure that the document
 * has a form dictionary as an object of its own, with a field list, a default appearance and the
 * standard fonts, and it converts check styles and colours from their stored form. Calling
 * ensure_acroform again is harmless, since entries that already exist are kept.
 */
#include "forms/author/setup.hpp"

#include <cmath>

#include "appearance/appearance_detail.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/texts.hpp"

namespace vl::forms::author {

namespace names = cos::names;

namespace {

// Fallback /DA for a form without one. Font size 0 leaves the size to be chosen to fit the field.
constexpr std::string_view kFormAppearance = "/Helv 0 Tf 0 g";

// /DR with every standard field font; unchanged when none is missing.
void add_standard_fonts(const cos::Document& document, cos::Dictionary& form) {
  const cos::Resolved<cos::Dictionary> owned(form);
  const cos::Resolved<cos::Dictionary> old_dr = cos::dictionary(document, owned, names::kDR);
  cos::Dictionary dr = old_dr ? *old_dr : cos::Dictionary();
  const cos::Resolved<cos::Dictionary> old_fonts =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(dr), names::kFont);
  cos::Dictionary fonts = old_fonts ? *old_fonts : cos::Dictionary();
  bool added = false;
  for (const FieldFont font : {FieldFont::Helvetica, FieldFont::TimesRoman, FieldFont::Courier}) {
    // A font already stored under this name stays, even if its dictionary differs from the
    // standard one.
    if (fonts.contains_key(resource_name(font))) continue;
    fonts.set(resource_name(font), appearance::detail::standard_font_dict(base_font(font)));
    added = true;
  }
  // Returning early keeps /DR as it was, references included. Otherwise /DR and its /Font are both
  // stored as direct copies, and objects they referred to are left unchanged.
  if (!added) return;
  dr.set(names::kFont, cos::Object(std::move(fonts)));
  form.set(names::kDR, cos::Object(std::move(dr)));
}

}  // namespace

base::Result<cos::ObjectId, Error> ensure_acroform(cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return base::err(Error(Error::NoFields{}));
  const cos::Document::ObjectPtr catalog = document.object(root->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  const cos::Object* entry = catalog_dict != nullptr ? catalog_dict->get(names::kAcroForm) : nullptr;

  std::optional<cos::ObjectId> form_id;
  if (entry != nullptr) {
    // A reference counts only if it leads to a dictionary; a dangling or wrongly typed one gets a
    // new, empty form below.
    if (auto id = entry->as_reference(); id && document.object(id->number)->as_dict() != nullptr) form_id = id;
  }
  if (!form_id) {
    cos::Dictionary copy;
    // A form written inline in the catalog is moved to an object of its own with its entries kept,
    // so that callers can address it by id.
    if (entry != nullptr && entry->as_dict() != nullptr) copy = *entry->as_dict();
    auto added = document.add_object(cos::Object(std::move(copy)));
    if (!added.ok()) return base::err(Error(std::move(added).error()));
    form_id = *added;
    auto linked = document.update_dictionary(
        root->number, root->generation, [&](cos::Dictionary& d) { d.set(names::kAcroForm, cos::Object(*form_id)); });
    if (!linked.ok()) return base::err(Error(std::move(linked).error()));
  }

  cos::Object form = *document.object(form_id->number);
  // The dereference is sound because form_id either passed the dictionary test above or names the
  // object just added.
  cos::Dictionary& dict = *form.as_dict_mut();
  if (!dict.contains_key(names::kFields)) dict.set(names::kFields, cos::Object(cos::Object::Array{}));
  if (!dict.contains_key(names::kDA)) dict.set(names::kDA, cos::Object(cos::PdfString::literal(kFormAppearance)));
  add_standard_fonts(document, dict);
  document.set_object(form_id->number, form_id->generation, std::move(form));
  return *form_id;
}

CheckStyle widget_check_style(const cos::Document& document, const cos::Dictionary& widget, FieldKind kind) {
  const cos::Resolved<cos::Dictionary> mk =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(widget), names::kMK);
  if (mk) {
    const cos::Resolved<cos::Object> ca = cos::resolve(document, mk, names::kCA);
    if (const cos::PdfString* caption = ca->as_string()) {
      const std::string text = caption->to_text();
      // The caption has to match a known style's character exactly. Any other text, or no caption,
      // gives the default for the kind: a circle for radio buttons, a check otherwise.
      for (const CheckStyle style : kCheckStyles) {
        if (text == zapf_char(style)) return style;
      }
    }
  }
  return kind == FieldKind::Radio ? CheckStyle::Circle : CheckStyle::Check;
}

CheckStyle field_check_style(const cos::Document& document, const Field& field) {
  // Only the first widget is asked. A field without widgets passes an empty dictionary and so gets
  // the default for its kind.
  cos::Dictionary widget;
  if (!field.widgets.empty()) {
    const cos::Document::ObjectPtr object = document.object(field.widgets[0].id.number);
    if (object->as_dict() != nullptr) widget = *object->as_dict();
  }
  return widget_check_style(document, widget, field.kind);
}

std::optional<Rgb> read_colour(const cos::Document& document, const cos::Object* value) {
  if (value == nullptr) return std::nullopt;
  const cos::Resolved<cos::Object::Array> items = cos::array(document, cos::Resolved<cos::Object>(*value));
  if (!items) return std::nullopt;
  std::vector<double> n;
  for (const cos::Object& item : *items) {
    // Items that are not numbers are passed over, so the colour space below follows from the count
    // of numbers, not from the array's length.
    if (auto v = cos::number(document, cos::Resolved<cos::Object>(items, &item))) {
      // A NaN or infinite component would reach content as "nan" or "inf".
      if (!std::isfinite(*v)) return std::nullopt;
      n.push_back(*v);
    }
  }
  switch (n.size()) {
    case 1: return Rgb{n[0], n[0], n[0]};
    case 3: return Rgb{n[0], n[1], n[2]};
    // Four numbers are CMYK, with black scaling each channel: {0, 1, 1, 0} gives red {1, 0, 0},
    // and {0, 0, 0, 0.25} gives grey 0.75.
    case 4: return Rgb{(1 - n[0]) * (1 - n[3]), (1 - n[1]) * (1 - n[3]), (1 - n[2]) * (1 - n[3])};
    // An empty array also ends here and means no colour.
    default: return std::nullopt;
  }
}

cos::Object rgb_array(const Rgb& colour) {
  return cos::Object(cos::Object::Array{cos::Object(colour.r), cos::Object(colour.g), cos::Object(colour.b)});
}

}  // namespace vl::forms::author
