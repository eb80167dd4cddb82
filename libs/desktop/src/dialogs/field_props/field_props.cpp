#include "desktop/dialogs/field_props/field_props.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/form_fields.hpp"

namespace vl::desktop::prepare {
namespace {

using forms::FieldKind;

// The option bits the dialog edits, in the order the change record lists
// them.
constexpr std::uint32_t kOptionBits[] = {0x800000,  0x2000000, 0x2000,  0x100000, 0x400000,
                                         0x1000000, 0x80000,   0x40000, 0x200000, 0x4000000};

constexpr double kFontSizeTolerance = 0.000001;

std::vector<std::string_view> split_white(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  const auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; };
  while (i < text.size()) {
    while (i < text.size() && white(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !white(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

double decimal(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return 0;
  return value;
}

// The name and size of the last "Tf" of a default-appearance text.
std::pair<std::string, double> da_font(std::string_view da) {
  const std::vector<std::string_view> tokens = split_white(da);
  std::pair<std::string, double> font{"Helv", 0};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] != "Tf") continue;
    std::string_view name = i >= 2 ? tokens[i - 2] : std::string_view();
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    font = {std::string(name), i >= 1 ? decimal(tokens[i - 1]) : 0};
  }
  return font;
}

std::string last_part(const std::string& full_name) {
  const std::size_t dot = full_name.rfind('.');
  return dot == std::string::npos ? full_name : full_name.substr(dot + 1);
}

std::vector<std::string> names_of(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view name = base::utf8::trim(text.substr(start, comma - start));
    if (!name.empty()) names.emplace_back(name);
    start = comma + 1;
  }
  return names;
}

// A whole number of at least 1, one leading "+" allowed.
std::optional<std::uint64_t> page_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

template <typename T>
void put_change(std::optional<T>& slot, const T& now, const T& was) {
  if (!(now == was)) slot = now;
}

}  // namespace

std::string_view label(PropsTab tab) {
  static constexpr std::string_view kLabels[] = {"General", "Appearance", "Position",  "Options",
                                                 "Format",  "Validate",   "Calculate", "Actions"};
  return kLabels[static_cast<std::size_t>(tab)];
}

std::vector<std::pair<PropsTab, std::string_view>> property_tabs(FieldKind kind) {
  std::vector<PropsTab> tabs = {PropsTab::General, PropsTab::Appearance, PropsTab::Position};
  if (kind != FieldKind::PushButton && kind != FieldKind::Signature) tabs.push_back(PropsTab::Options);
  if (kind == FieldKind::Text || kind == FieldKind::Combo) {
    tabs.insert(tabs.end(), {PropsTab::Format, PropsTab::Validate, PropsTab::Calculate});
  }
  tabs.push_back(PropsTab::Actions);
  std::vector<std::pair<PropsTab, std::string_view>> out;
  for (PropsTab tab : tabs) out.emplace_back(tab, label(tab));
  return out;
}

std::string_view dialog_title(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "Text Field Properties";
    case FieldKind::CheckBox: return "Check Box Properties";
    case FieldKind::Radio: return "Radio Button Properties";
    case FieldKind::PushButton: return "Button Properties";
    case FieldKind::Combo: return "Dropdown Properties";
    case FieldKind::List: return "List Box Properties";
    case FieldKind::Signature: return "Digital Signature Properties";
  }
  return "Text Field Properties";
}

std::uint8_t FieldFormat::category() const {
  const std::size_t index = value.index();
  // Special and Mask share the last category.
  return static_cast<std::uint8_t>(std::min<std::size_t>(index, 5));
}

base::Result<forms::actions::FieldAction, std::string> PendingAction::to_action() const {
  namespace k = forms::actions::kinds;
  if (kind == 0) return forms::actions::FieldAction(k::JavaScript{text});
  const std::string trimmed(base::utf8::trim(text));
  const auto refuse = [](std::string_view message) { return base::err(std::string(i18n::tr(message))); };
  switch (kind) {
    case 1:
      if (trimmed.empty()) return refuse("Enter a URL");
      return forms::actions::FieldAction(k::Uri{trimmed});
    case 2: return forms::actions::FieldAction(k::ResetForm{names_of(trimmed), false});
    case 3: return forms::actions::FieldAction(k::Named{trimmed.empty() ? std::string("Print") : trimmed});
    case 4: {
      const std::optional<std::uint64_t> page = page_number(trimmed);
      if (!page) return refuse("Enter a page number");
      return forms::actions::FieldAction(k::GoTo{*page - 1});
    }
    case 5:
    case 6:
      if (trimmed.empty()) return refuse("Enter the field names");
      return forms::actions::FieldAction(k::Hide{names_of(trimmed), kind == 6});
    case 7:
      if (trimmed.empty()) return refuse("Enter a URL");
      return forms::actions::FieldAction(k::SubmitForm{trimmed});
    default: return refuse("Choose an action");
  }
}

FieldPropsState FieldPropsState::from_field(const forms::Field& field, std::uint64_t widget) {
  FieldPropsState s;
  s.full_name = field.name;
  s.kind = field.kind;
  s.widget = widget;
  s.name = last_part(field.name);
  s.tooltip = field.tooltip.value_or("");
  s.read_only = field.has_flag(forms::kFlagReadOnly);
  s.required = field.has_flag(forms::kFlagRequired);
  s.multiline = field.has_flag(forms::kFlagMultiline);
  s.limit_on = field.max_length.has_value();
  s.limit = field.max_length.value_or(0);
  s.default_value = field.default_value.empty() ? "" : field.default_value.front();
  s.alignment = field.quadding;
  for (const forms::FieldOption& option : field.options) s.items.push_back(option.display);
  s.flags = field.flags;
  s.font_size = da_font_size(field.default_appearance);
  if (widget < field.widgets.size()) {
    const forms::Widget& w = field.widgets[widget];
    s.left = w.rect[0];
    s.bottom = w.rect[1];
    s.width = w.rect[2] - w.rect[0];
    s.height = w.rect[3] - w.rect[1];
    s.rotation = w.rotation;
    if (field.kind == FieldKind::CheckBox || field.kind == FieldKind::Radio) s.export_value = w.on_state.value_or("");
  }
  s.format.value = field.scripts.format;
  s.range = field.scripts.validate;
  s.calculation = field.scripts.calculation;
  s.locked = field.has_flagged_widget();
  s.take_snapshot();
  return s;
}

void FieldPropsState::take_snapshot() {
  FieldPropsState copy = *this;
  copy.snapshot.reset();
  copy.error.reset();
  snapshot = std::make_shared<const FieldPropsState>(std::move(copy));
}

bool FieldPropsState::shows_locked() const { return snapshot && snapshot->locked && locked; }

std::optional<FieldChanges> FieldPropsState::changes() const {
  if (!snapshot) return std::nullopt;
  const FieldPropsState& was = *snapshot;
  FieldChanges changes;
  forms::FieldProps& p = changes.properties;
  const std::string trimmed(base::utf8::trim(name));
  put_change(p.name, trimmed, std::string(base::utf8::trim(was.name)));
  put_change(p.tooltip, tooltip, was.tooltip);
  put_change(p.read_only, read_only, was.read_only);
  put_change(p.required, required, was.required);
  put_change(p.multiline, multiline, was.multiline);
  if (limit_on != was.limit_on || limit != was.limit) {
    p.max_length.emplace(limit_on && limit > 0 ? std::optional(limit) : std::nullopt);
  }
  put_change(p.options, items, was.items);
  if (std::abs(font_size - was.font_size) > kFontSizeTolerance) p.font_size = font_size;
  if (left != was.left || bottom != was.bottom || width != was.width || height != was.height) {
    p.rect = forms::WidgetRect{widget, {left, bottom, left + width, bottom + height}};
  }
  if (rotation != was.rotation) p.rotation = forms::WidgetRotation{widget, rotation};
  forms::author::AppearancePatch look;
  if (border_colour != was.border_colour) look.border_colour.emplace(border_colour);
  if (fill_colour != was.fill_colour) look.background_colour.emplace(fill_colour);
  if (!(text_colour == was.text_colour)) look.text_colour.emplace(text_colour);
  put_change(look.border_width, thickness, was.thickness);
  put_change(look.border_style, line_style, was.line_style);
  put_change(look.font, font, was.font);
  if (!(look == forms::author::AppearancePatch{})) p.appearance = look;
  put_change(p.align, alignment, was.alignment);
  put_change(changes.format, format, was.format);
  put_change(changes.range, range, was.range);
  put_change(changes.calculation, calculation, was.calculation);
  for (const std::uint32_t bit : kOptionBits) {
    if ((flags & bit) != (was.flags & bit)) p.flags.emplace_back(bit, (flags & bit) != 0);
  }
  put_change(p.check_style, check_style, was.check_style);
  put_change(p.locked, locked, was.locked);
  put_change(p.actions, actions, was.actions);
  if (default_value != was.default_value) {
    p.default_value.emplace(default_value.empty() ? std::nullopt : std::optional(default_value));
  }
  if (changes == FieldChanges{}) return std::nullopt;
  return changes;
}

base::Result<FieldPropsState, std::string> open_field(const engine::Document& document, std::string_view name,
                                                      std::uint64_t widget) {
  const engine::ParsedDocument* parsed = document.parsed();
  const std::vector<forms::Field> fields = document.fields();
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) { return f.name == name; });
  if (!parsed || found == fields.end() || widget >= found->widgets.size()) {
    return base::err(missing_field_message(name));
  }
  FieldPropsState state = FieldPropsState::from_field(*found, widget);
  state.doc_id = document.id();
  const forms::author::FieldLook look = forms::author::field_properties(parsed->document, *found);
  state.border_colour = look.border_colour;
  state.fill_colour = look.background_colour;
  state.text_colour = look.text_colour;
  state.thickness = look.border_width;
  state.line_style = look.border_style;
  state.font = look.font;
  if (found->kind == FieldKind::CheckBox || found->kind == FieldKind::Radio) {
    state.check_style = forms::author::field_check_style(parsed->document, *found);
  }
  for (const forms::Field& other : fields) {
    if (other.name != found->name) state.other_fields.push_back(other.name);
  }
  auto actions = forms::actions::read_field_actions(parsed->document, found->name);
  if (actions.ok()) state.actions = std::move(actions.value());
  state.take_snapshot();
  return state;
}

engine::Edit change_edit(const std::string& full_name, const FieldChanges& changes) {
  std::vector<engine::Edit> edits;
  const auto script = [&](std::string_view event, std::optional<std::string> text) {
    if (text && text->empty()) text.reset();
    edits.emplace_back(engine::SetFieldScript{full_name, std::string(event), std::move(text)});
  };
  if (changes.format) {
    const auto scripts = forms::af::format_scripts(changes.format->value);
    script("format", scripts ? std::optional(scripts->first) : std::nullopt);
    script("keystroke", scripts ? std::optional(scripts->second) : std::nullopt);
  }
  if (changes.range) script("validate", forms::af::range_script(*changes.range));
  if (changes.calculation) script("calculate", forms::af::calculation_script(*changes.calculation));
  engine::Edit properties =
      engine::SetFieldProperties{full_name, std::make_shared<const forms::FieldProps>(changes.properties)};
  if (edits.empty()) return properties;
  if (!(changes.properties == forms::FieldProps{})) edits.push_back(std::move(properties));
  return engine::Batch{std::string(i18n::tr("Change field properties")), std::move(edits)};
}

std::string da_font_name(std::string_view da) { return da_font(da).first; }

double da_font_size(std::string_view da) { return da_font(da).second; }

bool flag_ticked(std::uint32_t word, std::uint32_t mask, bool inverted) { return ((word & mask) != 0) != inverted; }

std::uint32_t with_flag_ticked(std::uint32_t word, std::uint32_t mask, bool inverted, bool ticked) {
  return ticked != inverted ? word | mask : word & ~mask;
}

}  // namespace vl::desktop::prepare
