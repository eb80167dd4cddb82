/*
 * Translates form fields in both directions between the form library's types and the JSON of the
 * tools. Outward, field_record builds one record per field, with small helpers for the value,
 * format and calculation. Inward, read_field_props finds the field by name and turns each argument
 * present into a member of a FieldProps, stopping at the first one it refuses, so a caller never
 * receives a half-read change. The two directions share word lists and index orders that have to
 * stay in step. The document is only read here; applying the change is left to the caller.
 */
#include "form_field_records.hpp"
#include "conventions.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "colour_text.hpp"
#include "forms/af/number_format.hpp"
#include "forms/author/setup.hpp"
#include "inspection_records.hpp"

namespace vl::automation::forms_tools {

namespace {

using Json = nlohmann::json;

// Masks for has_flag. The values of kEdit and kMultiSelect appear again in the kFlags table of
// read_field_props, as "editable" and "multi_select"; if the two places differed, a field would
// report one bit and change another.
constexpr std::uint32_t kRequired = 2;
constexpr std::uint32_t kEdit = 0x40000;
constexpr std::uint32_t kMultiSelect = 0x200000;
// Coordinates past this are no page position; narrowed to single
// precision they would become infinite.
constexpr double kMaxCoordinate = 10'000'000;
// The refusal messages in read_field_props spell these limits out as text, so changing a number
// here means changing its message as well.
constexpr double kMaxFontSize = 400;
constexpr std::int64_t kMaxLength = 10'000;

// The switch has no default, which lets a compiler warn about a kind without a case; the return
// after it covers a value outside the enumeration.
const char* type_name(forms::FieldKind kind) {
  switch (kind) {
    case forms::FieldKind::Text: return "text";
    case forms::FieldKind::CheckBox: return "checkbox";
    case forms::FieldKind::Radio: return "radio";
    case forms::FieldKind::PushButton: return "button";
    case forms::FieldKind::Combo: return "combo";
    case forms::FieldKind::List: return "list";
    case forms::FieldKind::Signature: return "signature";
  }
  return "text";
}

// The JSON type follows the field kind: a boolean for a check box, an array for a multi-select
// list, otherwise a string, or null when the field holds no value.
Json value_of(const forms::Field& f) {
  switch (f.kind) {
    case forms::FieldKind::CheckBox: return !f.value.empty() && !f.value[0].empty();
    case forms::FieldKind::Radio: {
      if (f.value.empty()) return nullptr;
      // A radio field stores the on-state of the chosen widget, and options run parallel to
      // widgets by index. With on-states "0", "1", "2" and export values "red", "green", "blue", a
      // stored "1" reads as "green". If no widget matches, or the options are shorter than the
      // widgets, the stored text is returned as it is.
      for (std::size_t i = 0; i < f.widgets.size(); ++i) {
        if (f.widgets[i].on_state == f.value[0] && i < f.options.size()) return f.options[i].export_value;
      }
      return f.value[0];
    }
    case forms::FieldKind::List:
      // A multi-select list gives its whole value, which is an empty array when nothing is
      // selected; a single-select list falls through and gives its first value or null.
      if (f.has_flag(kMultiSelect)) return f.value;
      [[fallthrough]];
    default: return f.value.empty() ? Json(nullptr) : Json(f.value[0]);
  }
}

// The format as a JSON object: its type and the keys that tell it apart.
Json format_json(const forms::af::Format& format) {
  namespace f = forms::af::formats;
  // Only decimals and currency are listed for a number. The separator, the negative style and the
  // side of the currency sign are not part of the record.
  if (const auto* n = std::get_if<f::Number>(&format)) {
    return Json{{"type", "number"}, {"decimals", n->decimals}, {"currency", n->currency}};
  }
  if (const auto* p = std::get_if<f::Percent>(&format)) return Json{{"type", "percent"}, {"decimals", p->decimals}};
  if (const auto* d = std::get_if<f::Date>(&format)) return Json{{"type", "date"}, {"pattern", d->pattern}};
  if (const auto* t = std::get_if<f::Time>(&format)) return Json{{"type", "time"}, {"pattern", t->pattern}};
  if (const auto* s = std::get_if<f::Special>(&format)) {
    static constexpr const char* kSpecials[] = {"zip", "zip4", "phone", "ssn"};
    // The kind indexes the table, so it is capped at the last entry: a kind of 7 reads as "ssn"
    // instead of running past the end.
    return Json{{"type", kSpecials[std::min<std::size_t>(s->kind, 3)]}};
  }
  if (const auto* m = std::get_if<f::Mask>(&format)) return Json{{"type", "mask"}, {"mask", m->mask}};
  // Reached by a format without a branch above. field_record calls this only when the format is
  // not None.
  return nullptr;
}

// Both arms are made Json because the conditional needs one common type; a missing bound shows as
// null.
Json bound_json(const std::optional<double>& bound) { return bound ? Json(*bound) : Json(nullptr); }

// The recognised calculation, or else the calculate script's own text.
Json calculate_json(const forms::FieldScripts& scripts) {
  namespace c = forms::af::calculations;
  // A recognised calculation wins over the script text, since it can be given back to
  // read_calculate. Null means the field has no calculation, and field_record then leaves the key
  // out.
  if (const auto* simple = std::get_if<c::Simple>(&scripts.calculation)) {
    return Json{{"op", forms::af::calc_op_code(simple->op)}, {"fields", simple->fields}};
  }
  if (const auto* notation = std::get_if<c::Notation>(&scripts.calculation)) {
    return Json{{"notation", notation->expression}};
  }
  if (scripts.calculate_script) return Json{{"script", *scripts.calculate_script}};
  return nullptr;
}

ToolError bad(std::string message) { return ToolError::invalid_argument(std::move(message)); }

// "none" or a colour; none_colour is what "none" gives (no colour, or
// black for the text).
ToolRead<forms::author::ColourChange> read_colour(const Json& value, const std::string& key,
                                                  std::optional<forms::author::Rgb> none_colour) {
  if (!value.is_string()) return base::err(bad(key + " must be a colour or \"none\""));
  // Only the exact lower-case word counts as "none"; other text goes to parse_color, whose refusal
  // is passed on unchanged.
  if (value.get<std::string>() == "none") return forms::author::ColourChange(none_colour);
  VL_TRY(const auto rgb, conventions::parse_color(value.get<std::string>()));
  return forms::author::ColourChange(std::optional<forms::author::Rgb>(forms::author::Rgb{rgb[0], rgb[1], rgb[2]}));
}

// The index of a text among names, or the refusal "unknown {key} {text
// quoted}" with the list of names when list_names is set.
template <std::size_t N>
ToolRead<std::size_t> appearance_choice(const Json& value, const std::string& key,
                                        const std::array<std::string_view, N>& names, bool list_names) {
  // Callers cast the returned index straight to an enumeration, so the order of names has to be
  // the order of the enumerators. The match is exact, including letter case.
  if (!value.is_string()) return base::err(bad("appearance." + key + " must be a string"));
  const std::string text = value.get<std::string>();
  std::string listed;
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return i;
    // The list grows while the search runs, so it is complete exactly when no name matched, the
    // one case that needs it.
    listed += (i == 0 ? "" : ", ") + std::string(names[i]);
  }
  std::string message = "unknown " + key + " " + automation::quoted(text);
  if (list_names) message += " (" + listed + ")";
  return base::err(bad(std::move(message)));
}

ToolRead<forms::author::AppearancePatch> read_appearance(const Json& a) {
  if (!a.is_object()) return base::err(bad("appearance must be an object"));
  // Each property handled below also needs its name here; otherwise the key check refuses it
  // before its branch is reached.
  static constexpr std::string_view kKeys[] = {"border", "fill", "text_color", "width", "style", "font"};
  // Unknown keys first, in byte order (the order the object holds them).
  for (const auto& [key, value] : a.items()) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      return base::err(bad("unknown appearance property " + automation::quoted(key)));
    }
  }
  // Only members whose key is present are set; the others keep the default state of the patch.
  forms::author::AppearancePatch patch;
  if (a.contains("border")) {
    VL_TRY(patch.border_colour, read_colour(a["border"], "border", std::nullopt));
  }
  if (a.contains("fill")) {
    VL_TRY(patch.background_colour, read_colour(a["fill"], "fill", std::nullopt));
  }
  if (a.contains("text_color")) {
    VL_TRY(patch.text_colour, read_colour(a["text_color"], "text_color", forms::author::Rgb{0, 0, 0}));
  }
  if (a.contains("width")) {
    const Json& w = a["width"];
    // The number test comes first because get<double>() throws on a string. The finite test is
    // needed as well: NaN is neither below 0 nor above 12 and would pass the two comparisons. Both
    // 0 and 12 are accepted.
    if (!w.is_number() || !std::isfinite(w.get<double>()) || w.get<double>() < 0 || w.get<double>() > 12) {
      return base::err(bad("appearance.width must be between 0 and 12 points"));
    }
    patch.border_width = w.get<double>();
  }
  if (a.contains("style")) {
    static constexpr std::array<std::string_view, 5> kStyles = {"solid", "dashed", "beveled", "inset", "underline"};
    VL_TRY(const std::size_t style, appearance_choice(a["style"], "style", kStyles, false));
    // The position in kStyles becomes the enumerator, so "dashed" gives the value 1; reordering
    // the names would silently change the styles.
    patch.border_style = static_cast<forms::BorderStyle>(style);
  }
  if (a.contains("font")) {
    static constexpr std::array<std::string_view, 3> kFonts = {"helvetica", "times", "courier"};
    VL_TRY(const std::size_t font, appearance_choice(a["font"], "font", kFonts, true));
    // As with the styles, the position in kFonts is the enumerator's value: "courier" gives 2.
    patch.font = static_cast<forms::FieldFont>(font);
  }
  return patch;
}

// A non-negative integer capped at cap; the default when missing or no
// such integer.
std::uint8_t small_count(const Json& object, const char* key, std::uint8_t fallback, std::uint8_t cap) {
  // Nothing is refused here. With a fallback of 0 and a cap of 4, 9 gives 4, while -1, "3" and 2.0
  // (a floating-point number) give 0. The cap is itself 8 bits wide, so the narrowing cast loses
  // nothing.
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return fallback;
  return static_cast<std::uint8_t>(std::min<std::int64_t>(it->get<std::int64_t>(), cap));
}

// A value of the wrong type is treated like a missing one: the fallback is used and no error is
// raised.
std::string string_or(const Json& object, const char* key, std::string fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// Strict about the type word, lenient about most of what goes with it: wrong or missing details
// take defaults through string_or and small_count. Only a mask has a detail that must be given.
ToolRead<forms::af::Format> read_format(const Json& value) {
  namespace f = forms::af::formats;
  if (value.is_string() && value.get<std::string>() == "none") return forms::af::Format(f::None{});
  if (!value.is_object()) {
    return base::err(bad("format must be an object such as {\"type\": \"number\", \"decimals\": 2}, or \"none\""));
  }
  // A missing type becomes empty text, matches no branch and ends in the refusal at the bottom.
  const std::string type = string_or(value, "type", "");
  if (type == "none") return forms::af::Format(f::None{});
  if (type == "number") {
    const auto after = value.find("currency_after");
    // The members are filled by position. The second is the inverse of "currency_after": it is
    // false only when that key is the boolean true, so a missing key or a word such as "yes"
    // leaves it true.
    return forms::af::Format(f::Number{string_or(value, "currency", ""),
                                       !(after != value.end() && after->is_boolean() && after->get<bool>()),
                                       small_count(value, "decimals", 2, 255), small_count(value, "separator", 0, 4),
                                       small_count(value, "negative", 0, 3)});
  }
  if (type == "percent") {
    return forms::af::Format(f::Percent{small_count(value, "decimals", 2, 255), small_count(value, "separator", 0, 4)});
  }
  if (type == "date") return forms::af::Format(f::Date{string_or(value, "pattern", "mm/dd/yyyy")});
  if (type == "time") return forms::af::Format(f::Time{string_or(value, "pattern", "HH:MM")});
  static constexpr std::string_view kSpecials[] = {"zip", "zip4", "phone", "ssn"};
  // The index found becomes the kind, so "phone" gives 2. This list and the one in format_json
  // must keep the same order, or a field would be listed as another type than the one set.
  for (std::uint8_t kind = 0; kind < std::size(kSpecials); ++kind) {
    if (type == kSpecials[kind]) return forms::af::Format(f::Special{kind});
  }
  if (type == "mask") {
    const auto mask = value.find("mask");
    // Date and time have default patterns, but a mask has none to fall back on, so it is refused
    // when missing.
    if (mask == value.end() || !mask->is_string()) return base::err(bad("mask needs \"mask\""));
    return forms::af::Format(f::Mask{mask->get<std::string>()});
  }
  return base::err(
      bad("unknown format type " + type + " (none, number, percent, date, time, zip, zip4, phone, ssn, mask)"));
}

// An empty optional is a successful result that stands for "none"; errors travel separately in the
// ToolRead. The caller must keep it apart from the argument not being given at all.
ToolRead<std::optional<forms::af::Range>> read_validate(const Json& value) {
  if (value.is_string() && value.get<std::string>() == "none") return std::optional<forms::af::Range>();
  if (!value.is_object()) return base::err(bad("validate must be {\"min\": …, \"max\": …} or \"none\""));
  // A bound that is not a number counts as missing. {"min": 1, "max": "9"} gives a range with only
  // a minimum, and {"min": "1"} leaves neither and is refused below.
  const auto bound = [&](const char* key) {
    const auto it = value.find(key);
    return it != value.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
  };
  const forms::af::Range range{bound("min"), bound("max")};
  if (!range.min && !range.max) return base::err(bad("validate needs min, max or both"));
  return std::optional<forms::af::Range>(range);
}

ToolRead<forms::af::Calculation> read_calculate(const Json& value) {
  namespace c = forms::af::calculations;
  using forms::af::CalcOp;
  if (value.is_string() && value.get<std::string>() == "none") return forms::af::Calculation(c::None{});
  if (!value.is_object()) {
    return base::err(bad("calculate must be {\"op\": …, \"fields\": […]}, {\"notation\": …} or \"none\""));
  }
  // A text notation takes precedence, so any "op" beside it is ignored. A notation that is not
  // text is passed over and the "op" form is tried.
  if (const auto notation = value.find("notation"); notation != value.end() && notation->is_string()) {
    // The generated code serves only as a test that the expression can be read; what is stored is
    // the expression as written.
    if (!forms::af::notation_code(notation->get<std::string>())) {
      return base::err(bad("calculate notation must be field names and numbers joined by + - * / and parentheses"));
    }
    return forms::af::Calculation(c::Notation{notation->get<std::string>()});
  }
  // The AF codes form_fields lists are taken too, so a listed calculation
  // can be given back as it is.
  static constexpr std::pair<std::string_view, CalcOp> kOps[] = {
      {"sum", CalcOp::Sum},         {"product", CalcOp::Product}, {"average", CalcOp::Average},
      {"min", CalcOp::Minimum},     {"minimum", CalcOp::Minimum}, {"max", CalcOp::Maximum},
      {"maximum", CalcOp::Maximum}, {"SUM", CalcOp::Sum},         {"PRD", CalcOp::Product},
      {"AVG", CalcOp::Average},     {"MIN", CalcOp::Minimum},     {"MAX", CalcOp::Maximum}};
  const std::string op = string_or(value, "op", "");
  // Names match exactly: "sum" and "SUM" are both in the table, "Sum" is not. A missing op arrives
  // as empty text and is refused as unknown.
  const auto* row = std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& r) { return r.first == op; });
  if (row == std::end(kOps)) return base::err(bad("unknown op " + op + " (sum, product, average, min, max)"));
  c::Simple simple{row->second, {}};
  if (const auto fields = value.find("fields"); fields != value.end() && fields->is_array()) {
    for (const Json& name : *fields) {
      // Entries that are not text are skipped, so ["net", 3] keeps only "net". A list left with no
      // names is refused below, as is a missing one.
      if (name.is_string()) simple.fields.push_back(name.get<std::string>());
    }
  }
  if (simple.fields.empty()) return base::err(bad("calculate needs fields"));
  return forms::af::Calculation(std::move(simple));
}

}  // namespace

// Some keys are present for every field, such as name, value, page and required; others appear
// only when the field's kind or settings give them something to say.
Json field_record(const engine::Document& document, const forms::Field& f) {
  Json r = Json::object();
  r["name"] = f.name;
  r["type"] = type_name(f.kind);
  r["value"] = value_of(f);
  const forms::Widget* first = f.widgets.empty() ? nullptr : &f.widgets[0];
  // The first widget alone places the record, even when the field has several. Its page index has
  // to be checked against the page list before tool_rect uses it; an unplaced field gets null for
  // page and rect.
  const bool placed = first != nullptr && first->page && *first->page < document.view().pages.size();
  // Pages count from 0 inside and from 1 in the record, so index 2 is reported as 3.
  r["page"] = placed ? Json(*first->page + 1) : Json(nullptr);
  r["rect"] = placed ? tool_rect(document.view(), *first->page,
                                 render::Rect{static_cast<float>(first->rect[0]), static_cast<float>(first->rect[1]),
                                              static_cast<float>(first->rect[2]), static_cast<float>(first->rect[3])})
                     : Json(nullptr);
  r["rotation"] = first != nullptr ? first->rotation : 0;
  r["read_only"] = f.is_read_only();
  r["required"] = f.has_flag(kRequired);
  if (f.tooltip) r["tooltip"] = *f.tooltip;
  // The style is looked up in the parsed document, so the key is left out when there is none.
  if ((f.kind == forms::FieldKind::CheckBox || f.kind == forms::FieldKind::Radio) && document.parsed() != nullptr) {
    r["check_style"] = std::string(forms::label(forms::author::field_check_style(document.parsed()->document, f)));
  }
  if (!std::holds_alternative<forms::af::formats::None>(f.scripts.format)) {
    r["format"] = format_json(f.scripts.format);
    // "value" keeps the stored text, while this is the same text run through the format. Only the
    // first value is formatted.
    r["display"] = f.value.empty() ? Json(nullptr) : Json(forms::af::format_value(f.scripts.format, f.value[0]));
  }
  if (f.scripts.validate) {
    r["validate"] = Json{{"min", bound_json(f.scripts.validate->min)}, {"max", bound_json(f.scripts.validate->max)}};
  }
  if (Json calculate = calculate_json(f.scripts); !calculate.is_null()) r["calculate"] = std::move(calculate);
  if (!f.scripts.unsupported.empty()) r["unsupported_scripts"] = f.scripts.unsupported;
  if (f.kind == forms::FieldKind::Text) {
    r["multiline"] = f.has_flag(forms::kFlagMultiline);
    if (f.max_length) r["max_length"] = *f.max_length;
  }
  if (f.kind == forms::FieldKind::Radio) {
    Json options = Json::array();
    for (std::size_t i = 0; i < f.widgets.size(); ++i) {
      // Skipping a widget without an on-state does not shift i, so the others still meet their own
      // option. The fallback is the one value_of uses, so a value that matches a widget also
      // appears in this list.
      if (!f.widgets[i].on_state) continue;
      options.push_back(i < f.options.size() ? f.options[i].export_value : *f.widgets[i].on_state);
    }
    r["options"] = std::move(options);
  }
  if (f.kind == forms::FieldKind::Combo || f.kind == forms::FieldKind::List) {
    Json options = Json::array();
    for (const forms::FieldOption& o : f.options) options.push_back({{"value", o.export_value}, {"label", o.display}});
    r["options"] = std::move(options);
    r["multi_select"] = f.has_flag(kMultiSelect);
    r["editable"] = f.has_flag(kEdit);
  }
  return r;
}

ToolRead<forms::FieldProps> read_field_props(const engine::Document& document, const Json& args,
                                             const std::string& name) {
  // The vector has to outlive the search: the field iterator, and the widget pointer taken from it
  // further down, point into it.
  const std::vector<forms::Field> fields = document.fields();
  const auto field = std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) { return f.name == name; });
  if (field == fields.end()) return base::err(ToolError::msg("there is no field named " + name + " (see form_fields)"));
  forms::FieldProps p;
  if (const Json* rect = args::get(args, "rect")) {
    // The shape is checked before any element is read, as get<double>() would throw on an entry
    // that is not a number.
    if (!rect->is_array() || rect->size() != 4 ||
        !std::all_of(rect->begin(), rect->end(), [](const Json& v) { return v.is_number(); })) {
      return base::err(bad("rect must be 4 numbers"));
    }
    std::array<double, 4> r{};
    for (std::size_t i = 0; i < 4; ++i) r[i] = (*rect)[i].get<double>();
    if (!std::all_of(r.begin(), r.end(), [](double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; })) {
      return base::err(bad("rect must be finite and within 10,000,000 points"));
    }
    const forms::Widget* first = field->widgets.empty() ? nullptr : &field->widgets[0];
    // The conversion needs the page the field sits on, so a field without a widget, or with a page
    // index outside the document, cannot take a rect.
    if (first == nullptr || !first->page || *first->page >= document.view().pages.size()) {
      return base::err(ToolError::msg(name + " is not on a page"));
    }
    // The rect is converted for the page of the first widget, the same widget whose rect
    // field_record reports.
    p.rect = forms::WidgetRect{0, conventions::to_pdf_rect(document.view().pages[*first->page], r)};
  }
  VL_TRY(const auto new_name, args::opt_str(args, "name"));
  if (new_name) p.name = std::string(*new_name);
  VL_TRY(const auto tooltip, args::opt_str(args, "tooltip"));
  if (tooltip) p.tooltip = std::string(*tooltip);
  // The optional is assigned directly, so a missing argument leaves the member without a value,
  // which differs from false.
  VL_TRY(p.read_only, args::opt_bool(args, "read_only"));
  VL_TRY(p.required, args::opt_bool(args, "required"));
  VL_TRY(p.multiline, args::opt_bool(args, "multiline"));
  VL_TRY(const auto max_length, args::opt_int(args, "max_length"));
  if (max_length) {
    if (*max_length < 0) return base::err(bad("max_length must be 0 (no limit) or more"));
    if (*max_length > kMaxLength) return base::err(bad("max_length must be at most 10,000"));
    // Zero sets the member to an empty limit, which removes the limit, whereas a missing argument
    // leaves the member untouched. 25 sets a limit of 25, and 10,000 is still accepted.
    p.max_length = *max_length == 0 ? std::optional<std::uint64_t>() : std::optional<std::uint64_t>(*max_length);
  }
  if (args::get(args, "options") != nullptr) {
    VL_TRY(p.options, args::req_str_list(args, "options"));
  }
  if (const Json* size = args::get(args, "font_size")) {
    if (!size->is_number()) return base::err(bad("font_size must be a number"));
    const double s = size->get<double>();
    // Stating the accepted sizes and negating them also refuses NaN, which fails every comparison.
    // 0, 1 and 400 pass; 0.5 does not.
    if (!(s == 0 || (s >= 1 && s <= kMaxFontSize))) {
      return base::err(bad("font_size must be 0 (automatic) or from 1 to 400"));
    }
    p.font_size = s;
  }
  if (const Json* appearance = args::get(args, "appearance")) {
    VL_TRY(p.appearance, read_appearance(*appearance));
  }
  if (const Json* format = args::get(args, "format")) {
    VL_TRY(p.format, read_format(*format));
  }
  if (const Json* validate = args::get(args, "validate")) {
    VL_TRY(p.validate, read_validate(*validate));
  }
  if (const Json* calculate = args::get(args, "calculate")) {
    VL_TRY(p.calculation, read_calculate(*calculate));
  }
  VL_TRY(const auto align, args::opt_str(args, "align"));
  if (align) {
    if (*align == "left") {
      p.align = 0;
    } else if (*align == "center" || *align == "centre") {
      p.align = 1;
    } else if (*align == "right") {
      p.align = 2;
    } else {
      return base::err(bad("unknown alignment " + std::string(*align) + " (left, center, right)"));
    }
  }
  VL_TRY(const auto default_value, args::opt_str(args, "default"));
  if (default_value) {
    // Empty text means no default value: the member is set to an empty optional, as opposed to not
    // being set.
    p.default_value =
        default_value->empty() ? std::optional<std::string>() : std::optional<std::string>(std::string(*default_value));
  }
  VL_TRY(p.locked, args::opt_bool(args, "locked"));
  if (const Json* flags = args::get(args, "flags")) {
    if (!flags->is_object()) return base::err(bad("flags must be an object of booleans"));
    // Each row holds the argument name, its flag bit and whether the bit has the opposite sense.
    // The bits behind "scroll" and "spell_check" switch the behaviour off, so those rows are
    // inverted.
    static constexpr std::tuple<std::string_view, std::uint32_t, bool> kFlags[] = {
        {"scroll", 0x800000, true},
        {"rich_text", 0x2000000, false},
        {"password", 0x2000, false},
        {"file_select", 0x100000, false},
        {"spell_check", 0x400000, true},
        {"comb", 0x1000000, false},
        {"sort", 0x80000, false},
        {"editable", 0x40000, false},
        {"multi_select", 0x200000, false},
        {"commit_immediately", 0x4000000, false},
        {"radios_in_unison", 0x2000000, false}};
    // "rich_text" and "radios_in_unison" share the bit 0x2000000, whose meaning depends on the
    // field kind; the kind is not compared with the names here.
    for (const auto& [key, value] : flags->items()) {
      if (!value.is_boolean()) return base::err(bad("flags." + key + " must be true or false"));
      const auto* row = std::find_if(std::begin(kFlags), std::end(kFlags),
                                     [&key = key](const auto& f) { return std::get<0>(f) == key; });
      if (row == std::end(kFlags)) return base::err(bad("unknown flag " + key));
      // Comparing with the inverted column gives the state of the bit. scroll: true yields true !=
      // true, so the bit is cleared; scroll: false sets it. password: true yields true != false,
      // so the bit is set.
      const bool on = value.get<bool>() != std::get<2>(*row);
      p.flags.emplace_back(std::get<1>(*row), on);
    }
  }
  VL_TRY(const auto rotation, args::opt_int(args, "rotation"));
  if (rotation) {
    // Angles are not normalised: -90 and 360 are refused, and a quarter turn back has to be given
    // as 270.
    if (*rotation != 0 && *rotation != 90 && *rotation != 180 && *rotation != 270) {
      return base::err(bad("rotation must be 0, 90, 180 or 270, not " + std::to_string(*rotation)));
    }
    p.rotation = forms::WidgetRotation{0, *rotation};
  }
  VL_TRY(const auto style, args::opt_str(args, "check_style"));
  if (style) {
    bool found = false;
    for (const forms::CheckStyle s : forms::kCheckStyles) {
      // Labels are compared without regard to ASCII case, so a "check_style" listed by
      // field_record can be given back as it is.
      if (base::equals_ignoring_ascii_case(forms::label(s), *style)) p.check_style = s, found = true;
    }
    if (!found) {
      return base::err(
          bad("unknown check style " + std::string(*style) + " (check, circle, cross, diamond, square, star)"));
    }
  }
  return p;
}

void add_script_warnings(const engine::Document& document, Json& summary) {
  // A laid-out XFA form reports its scripts through its own messages.
  if (document.has_form_scripts() || document.script_outcome().errors.empty()) return;
  // The key is added only when there are errors, so a summary without "warnings" had none to
  // report.
  summary["warnings"] = document.script_outcome().errors;
}

}  // namespace vl::automation::forms_tools
