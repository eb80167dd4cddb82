// Field widgets of a layout as AcroForm fields, and the AcroForm updated
// with them, the standard fonts and the layout record.
#include <algorithm>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "pdf/keys.hpp"
#include "pdf/writer.hpp"
#include "xfa/data.hpp"

namespace vl::xfa::pdf {

namespace {

namespace wk = layout::widget_kinds;
namespace ba = layout::button_actions;

constexpr std::int64_t kReadOnly = 1;
constexpr std::int64_t kRequired = 2;
constexpr std::int64_t kMultiline = 4096;
constexpr std::int64_t kPassword = 8192;
constexpr std::int64_t kRadioParent = 16384 + 32768;
constexpr std::int64_t kPushbutton = 65536;
constexpr std::int64_t kCombo = 131072;
constexpr std::int64_t kEdit = 262144;
constexpr std::int64_t kMultiSelect = 2097152;

cos::Object literal(std::string_view text) { return cos::Object(cos::PdfString::literal(text)); }

cos::Object appearance_form(cos::Document& document, double width, double height) {
  cos::Dictionary d;
  d.set("Type", cos::Object::name("XObject"));
  d.set("Subtype", cos::Object::name("Form"));
  d.set("BBox", cos::Object(cos::Object::Array{cos::Object::real(0), cos::Object::real(0), cos::Object::real(width),
                                               cos::Object::real(height)}));
  return cos::Object(document.add_object(cos::Object(cos::Stream(std::move(d), base::ByteVec()))).value());
}

cos::Object state_appearances(cos::Document& document, const std::string& on, const layout::Rect& r) {
  cos::Dictionary n;
  n.set(on, appearance_form(document, r.width, r.height));
  n.set("Off", appearance_form(document, r.width, r.height));
  cos::Dictionary ap;
  ap.set("N", cos::Object(std::move(n)));
  return cos::Object(std::move(ap));
}

cos::Dictionary javascript_action(std::string_view code) {
  cos::Dictionary d;
  d.set("S", cos::Object::name("JavaScript"));
  d.set("JS", literal(code));
  return d;
}

cos::Dictionary named_action(std::string_view name) {
  cos::Dictionary d;
  d.set("S", cos::Object::name("Named"));
  d.set("N", cos::Object::name(name));
  return d;
}

void text_entries(cos::Dictionary& d, const layout::FieldWidget& r) {
  if (r.alignment == 1 || r.alignment == 2) d.set("Q", cos::Object::integer(r.alignment));
}

// The group's path: the data path without its last step.
std::string group_path(const std::string& data_path) {
  const std::size_t dot = data_path.rfind('.');
  return dot == std::string::npos ? data_path : data_path.substr(0, dot);
}

}  // namespace

std::string state_name(std::string_view on_value) {
  const std::string_view trimmed = base::utf8::trim(on_value);
  std::string out;
  for (std::size_t at = 0; at < trimmed.size();) {
    const char32_t ch = base::utf8::next_char(trimmed, at);
    const bool replaced = base::utf8::is_white_space(ch) || ch <= 0x1F || (ch >= 0x7F && ch <= 0x9F) ||
                          std::u32string_view(U"()<>[]{}/%#").find(ch) != std::u32string_view::npos;
    base::utf8::append(out, replaced ? U'_' : ch);
  }
  return out.empty() || out == "Off" ? std::string("Yes") : out;
}

std::string default_appearance(const text::Font& font) {
  return "/" + std::string(font.resource_name()) + " " + format_number(font.size) + " Tf " + format_color(font.colour) +
         " rg";
}

cos::ObjectId write_widget(Writer& w, const layout::FieldWidget& r, const layout::Page& page, cos::ObjectId page_id) {
  const double h = page.height;
  cos::Dictionary d;
  d.set("Type", cos::Object::name("Annot"));
  d.set("Subtype", cos::Object::name("Widget"));
  d.set("F", cos::Object::integer(4));
  d.set("P", cos::Object(page_id));
  d.set("Rect",
        cos::Object(cos::Object::Array{cos::Object::real(r.rect.x), cos::Object::real(h - (r.rect.y + r.rect.height)),
                                       cos::Object::real(r.rect.x + r.rect.width), cos::Object::real(h - r.rect.y)}));
  d.set("DA", literal(default_appearance(r.font)));
  if (r.tooltip) d.set("TU", text_string(*r.tooltip));
  d.set("VLSom", text_string(r.data_path));
  cos::Dictionary mk;
  const bool no_border = r.appearance.style == layout::BorderStyle::None;
  if (r.appearance.border_colour && !no_border) mk.set("BC", color_array(*r.appearance.border_colour));
  if (r.appearance.background) mk.set("BG", color_array(*r.appearance.background));
  cos::Dictionary bs;
  bs.set("W", cos::Object::real(no_border ? 0.0 : std::clamp(r.appearance.border_width, 0.1, 12.0)));
  bs.set("S", cos::Object::name(r.appearance.style == layout::BorderStyle::Underline ? "U" : "S"));
  d.set("BS", cos::Object(std::move(bs)));
  std::int64_t flags = (r.read_only ? kReadOnly : 0) | (r.required ? kRequired : 0);
  const bool radio = std::holds_alternative<wk::Radio>(r.kind);
  std::optional<std::string> group;
  if (std::holds_alternative<wk::Text>(r.kind) || std::holds_alternative<wk::Password>(r.kind) ||
      std::holds_alternative<wk::Date>(r.kind)) {
    if (r.multi_line) flags += kMultiline;
    if (std::holds_alternative<wk::Password>(r.kind)) flags += kPassword;
    d.set("FT", cos::Object::name("Tx"));
    if (r.max_chars) {
      d.set("MaxLen", cos::Object::integer(static_cast<std::int64_t>(std::min(*r.max_chars, kMaxFieldLength))));
    }
    text_entries(d, r);
    if (r.value) d.set("V", text_string(*r.value));
    if (r.default_value) d.set("DV", text_string(*r.default_value));
    if (const auto* date = std::get_if<wk::Date>(&r.kind)) {
      cos::Dictionary aa;
      aa.set("F", cos::Object(javascript_action("AFDate_FormatEx(\"" + date->format + "\");")));
      aa.set("K", cos::Object(javascript_action("AFDate_KeystrokeEx(\"" + date->format + "\");")));
      d.set("AA", cos::Object(std::move(aa)));
    }
  } else if (const auto* choice = std::get_if<wk::Choice>(&r.kind)) {
    if (!choice->list_box) flags += kCombo + (choice->editable ? kEdit : 0);
    if (choice->multi_select) flags += kMultiSelect;
    d.set("FT", cos::Object::name("Ch"));
    cos::Object::Array opt;
    for (const auto& item : choice->items) opt.push_back(option_entry(item));
    d.set("Opt", cos::Object(std::move(opt)));
    text_entries(d, r);
    if (r.value) {
      d.set("V", choice_value(*r.value, choice->multi_select));
      const std::vector<std::size_t> indices = option_indices(*r.value, choice->multi_select, choice->items);
      if (!indices.empty()) {
        cos::Object::Array i;
        for (std::size_t index : indices) i.push_back(cos::Object::integer(static_cast<std::int64_t>(index)));
        d.set("I", cos::Object(std::move(i)));
      }
    }
    if (r.default_value) d.set("DV", choice_value(*r.default_value, choice->multi_select));
  } else if (std::holds_alternative<wk::Signature>(r.kind)) {
    d.set("FT", cos::Object::name("Sig"));
  } else if (const auto* box = std::get_if<wk::CheckBox>(&r.kind)) {
    const std::string on = state_name(box->on);
    d.set("FT", cos::Object::name("Btn"));
    d.set("V", cos::Object::name(r.value ? on : "Off"));
    d.set("AS", cos::Object::name(r.value ? on : "Off"));
    if (r.default_value && data::checkbox_state(*r.default_value, on)) d.set("DV", cos::Object::name(on));
    d.set("AP", state_appearances(w.document, on, r.rect));
    cos::Object::Array items;
    for (const std::string& v : r.export_values) items.push_back(text_string(v));
    d.set(kVLItems, cos::Object(std::move(items)));
  } else if (const auto* button = std::get_if<wk::Radio>(&r.kind)) {
    auto found = w.groups.find(button->group);
    if (found == w.groups.end()) {
      cos::Dictionary parent;
      parent.set("FT", cos::Object::name("Btn"));
      parent.set("Ff", cos::Object::integer(kRadioParent));
      parent.set("T", text_string(button->group));
      parent.set("V", cos::Object::name("Off"));
      parent.set("DA", literal(default_appearance(r.font)));
      parent.set("Kids", cos::Object(cos::Object::Array{}));
      parent.set("VLSom", text_string(group_path(r.data_path)));
      const cos::ObjectId id = w.document.add_object(cos::Object(std::move(parent))).value();
      found = w.groups.emplace(button->group, Group{id, {}}).first;
      w.fields.push_back(id);
      ++w.fields_added;
    }
    d.set("Parent", cos::Object(found->second.parent));
    const std::string on = state_name(button->on);
    d.set("AS", cos::Object::name(r.value ? on : "Off"));
    if (r.value) w.group_states[button->group] = on;
    d.set("AP", state_appearances(w.document, on, r.rect));
    d.remove("DA");
    group = button->group;
  } else if (const auto* push = std::get_if<wk::Button>(&r.kind)) {
    flags += kPushbutton;
    mk.set("CA", text_string(push->label));
    d.set("FT", cos::Object::name("Btn"));
    if (r.action) {
      std::visit(
          [&d](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ba::JavaScript>) {
              d.set(cos::names::kVLXfaClick, cos::Object(true));
            } else if constexpr (std::is_same_v<A, ba::ResetForm>) {
              cos::Dictionary action;
              action.set("S", cos::Object::name("ResetForm"));
              d.set("A", cos::Object(std::move(action)));
            } else if constexpr (std::is_same_v<A, ba::Print>) {
              d.set("A", cos::Object(named_action("Print")));
            } else if constexpr (std::is_same_v<A, ba::SaveAs>) {
              d.set("A", cos::Object(named_action("SaveAs")));
            } else if constexpr (std::is_same_v<A, ba::Submit>) {
              cos::Dictionary target;
              target.set("FS", cos::Object::name("URL"));
              target.set("F", literal(a.target));
              cos::Dictionary action;
              action.set("S", cos::Object::name("SubmitForm"));
              action.set("F", cos::Object(std::move(target)));
              d.set("A", cos::Object(std::move(action)));
            } else {
              cos::Dictionary action;
              action.set("S", cos::Object::name("URI"));
              action.set("URI", literal(a.address));
              d.set("A", cos::Object(std::move(action)));
            }
          },
          *r.action);
    }
  }
  if (!mk.is_empty()) d.set("MK", cos::Object(std::move(mk)));
  if (flags != 0) d.set("Ff", cos::Object::integer(flags));
  if (!radio) d.set("T", text_string(r.name));
  const cos::ObjectId id = w.document.add_object(cos::Object(std::move(d))).value();
  if (group) {
    w.groups[*group].kids.push_back(id);
  } else {
    w.fields.push_back(id);
    ++w.fields_added;
  }
  return id;
}

bool update_acro_form(Writer& w, cos::Dictionary& catalog, cos::Dictionary record) {
  const cos::Document& doc = w.document;
  const cos::Object* entry = catalog.get("AcroForm");
  const auto ref = entry != nullptr ? entry->as_reference() : std::nullopt;
  cos::Dictionary form;
  if (entry != nullptr) {
    if (const auto found = cos::dictionary(doc, cos::resolve(doc, cos::Resolved<cos::Object>(*entry)))) form = *found;
  }
  cos::Object::Array fields;
  if (const cos::Object* old = form.get("Fields")) {
    if (const auto array = cos::array(doc, cos::resolve(doc, cos::Resolved<cos::Object>(*old)))) fields = *array;
  }
  for (const cos::ObjectId& id : w.fields) fields.emplace_back(id);
  form.set("Fields", cos::Object(std::move(fields)));
  cos::Dictionary dr;
  if (const cos::Object* old = form.get("DR")) {
    if (const auto found = cos::dictionary(doc, cos::resolve(doc, cos::Resolved<cos::Object>(*old)))) dr = *found;
  }
  cos::Dictionary font;
  if (const cos::Object* old = dr.get("Font")) {
    if (const auto found = cos::dictionary(doc, cos::resolve(doc, cos::Resolved<cos::Object>(*old)))) font = *found;
  }
  for (const auto& [resource, base_font] : standard_fonts()) {
    if (!font.contains_key(resource)) font.set(resource, cos::Object(font_dictionary(base_font)));
  }
  if (!font.contains_key("ZaDb")) {
    cos::Dictionary zadb;
    zadb.set("Type", cos::Object::name("Font"));
    zadb.set("Subtype", cos::Object::name("Type1"));
    zadb.set("BaseFont", cos::Object::name("ZapfDingbats"));
    font.set("ZaDb", cos::Object(std::move(zadb)));
  }
  dr.set("Font", cos::Object(std::move(font)));
  form.set("DR", cos::Object(std::move(dr)));
  if (!form.contains_key("DA")) form.set("DA", literal("/Helv 0 Tf 0 g"));
  form.set("VLXfaLayout", cos::Object(std::move(record)));
  if (ref) {
    w.document.set_object(ref->number, ref->generation, cos::Object(std::move(form)));
    return false;
  }
  catalog.set("AcroForm", cos::Object(std::move(form)));
  return true;
}

}  // namespace vl::xfa::pdf
