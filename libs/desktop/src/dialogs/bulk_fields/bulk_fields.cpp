/*
 * Gathers the properties of several form fields into one state, and turns the edited state back
 * into edits. Gathering reads each field's flags, look and default appearance, then reduces every
 * property to the first field's value plus a mark saying whether the others disagree. Building
 * walks the stored names and reads the fields from the document again, so most properties are
 * compared with what the field holds at that moment. Which properties are written depends on the
 * kinds found while gathering. One table of flag rows decides which flags a selection offers, and
 * both directions share the same rule for inverted flags.
 */
#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"

#include <algorithm>
#include <functional>
#include <memory>

#include "desktop/i18n.hpp"
#include "desktop/models/form_fields.hpp"
#include "forms/appearance.hpp"
#include "forms/author/look.hpp"
#include "forms/field_props.hpp"

namespace vl::desktop::bulk_fields {
namespace {

using forms::FieldKind;

// One selected field as gathered.
struct Selected {
  // Points into the vector of fields read by from_selection, so it is valid only while that vector
  // lives unchanged. The finished state keeps values, not this pointer.
  const forms::Field* field = nullptr;
  forms::author::FieldLook look;
  forms::CheckStyle check_style = forms::CheckStyle::Check;
  forms::appearance::DefaultAppearance da;
};

// Needs at least one field, because the first one supplies the value. Comparison stops at the
// first difference, and the value stays the first field's even when mixed: sizes 10, 12, 10 give
// 10 with mixed set. Nothing starts out marked to be applied.
template <typename F>
auto shared_value(const std::vector<Selected>& fields, F accessor) {
  using T = std::remove_cvref_t<decltype(accessor(fields.front()))>;
  MixedValue<T> shared{accessor(fields.front()), false, false};
  for (std::size_t i = 1; i < fields.size() && !shared.mixed; ++i)
    shared.mixed = !(accessor(fields[i]) == shared.value);
  return shared;
}

bool is_text(FieldKind kind) { return kind == FieldKind::Text; }
bool is_choice(FieldKind kind) { return kind == FieldKind::Combo || kind == FieldKind::List; }
bool is_button(FieldKind kind) { return kind == FieldKind::CheckBox || kind == FieldKind::Radio; }
bool is_textual(FieldKind kind) { return is_text(kind) || is_choice(kind) || kind == FieldKind::PushButton; }

// A single locked widget makes the whole field count as locked.
bool any_locked(const forms::Field& field) {
  return std::any_of(field.widgets.begin(), field.widgets.end(), [](const forms::Widget& w) { return w.locked; });
}

// The bit is the one stored in the field's flags. When inverted is set, the label says the
// opposite of the bit, so the box is ticked while the bit is clear.
struct FlagRow {
  std::string_view label;
  std::uint32_t bit;
  bool inverted;
  // Which selections show it.
  std::function<bool(const BulkFieldState&, const std::vector<Selected>&)> shown;
};

bool every(const std::vector<Selected>& fields, FieldKind kind) {
  return std::all_of(fields.begin(), fields.end(), [kind](const Selected& s) { return s.field->kind == kind; });
}

// The conditions read all_text and all_choice, so those must be set in the state before the rows
// are asked. The table is built once and lives as long as the program.
const std::vector<FlagRow>& flag_rows() {
  static const std::vector<FlagRow> rows = {
      {"Scroll long text", 0x800000, true, [](auto& s, auto&) { return s.all_text; }},
      {"Check spelling", 0x400000, true, [](auto& s, auto&) { return s.all_text; }},
      {"Password", 0x2000, false, [](auto& s, auto&) { return s.all_text; }},
      {"Comb of characters", 0x1000000, false, [](auto& s, auto&) { return s.all_text; }},
      {"Field is used for file selection", 0x100000, false, [](auto& s, auto&) { return s.all_text; }},
      {"Sort items", 0x80000, false, [](auto& s, auto&) { return s.all_choice; }},
      {"Commit selected value immediately", 0x4000000, false, [](auto& s, auto&) { return s.all_choice; }},
      {"Allow user to enter custom text", 0x40000, false,
       [](auto& s, auto& f) { return s.all_choice && every(f, FieldKind::Combo); }},
      {"Multiple selection", 0x200000, false,
       [](auto& s, auto& f) { return s.all_choice && every(f, FieldKind::List); }},
  };
  return rows;
}

// Comparing with != flips the bit for inverted rows. For "Check spelling", a clear bit gives false
// != true, so the box is ticked.
bool flag_state(const forms::Field& field, std::uint32_t bit, bool inverted) { return field.has_flag(bit) != inverted; }

bool standard_font_name(std::string_view name) {
  for (std::string_view known : {"Helv", "Helvetica", "TiRo", "Times-Roman", "Cour", "Courier"}) {
    if (name == known) return true;
  }
  return false;
}

// The result points into the given vector, and is null when no field has exactly that name.
const forms::Field* find_field(const std::vector<forms::Field>& fields, std::string_view name) {
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) { return f.name == name; });
  return found == fields.end() ? nullptr : &*found;
}

// A field without a limit reads as 0, and build_edits turns 0 back into no limit.
std::uint64_t limit_of(const forms::Field& field) { return field.max_length.value_or(0); }

}  // namespace

// Succeeds only if every name is found and has a widget on some page; one that doesn't ends the
// gathering with a message for the user. The checks also guarantee at least two gathered fields,
// which shared_value relies on.
base::Result<BulkFieldState, std::string> from_selection(const engine::Document& document,
                                                         const std::vector<std::string>& names) {
  const std::string lost(i18n::tr("The selected fields could not be found. Select them again."));
  const engine::ParsedDocument* parsed = document.parsed();
  if (!parsed || names.size() < 2) return base::err(lost);
  // This copy must stay in scope until the state is complete, since the gathered entries point
  // into it.
  const std::vector<forms::Field> all = document.fields();
  std::vector<Selected> fields;
  for (const std::string& name : names) {
    const forms::Field* field = find_field(all, name);
    if (!field) return base::err(lost);
    if (std::none_of(field->widgets.begin(), field->widgets.end(), [](const forms::Widget& w) { return w.page; })) {
      return base::err(
          std::string(i18n::tr("A selected field has no widget on any page, so the fields can't be edited together.")));
    }
    fields.push_back({field, forms::author::field_properties(parsed->document, *field),
                      forms::author::field_check_style(parsed->document, *field),
                      forms::appearance::parse_da(field->default_appearance)});
  }

  BulkFieldState state;
  state.doc_id = document.id();
  state.names = names;
  // The kinds overlap: a text field and a combo box together set all_textual but neither all_text
  // nor all_choice, so they can share a font but are offered no flag rows.
  const auto all_of = [&](bool (*kind)(FieldKind)) {
    return std::all_of(fields.begin(), fields.end(), [kind](const Selected& s) { return kind(s.field->kind); });
  };
  state.all_text = all_of(is_text);
  state.all_choice = all_of(is_choice);
  state.all_buttons = all_of(is_button);
  state.all_textual = all_of(is_textual);
  state.tooltip = shared_value(fields, [](const Selected& s) { return s.field->tooltip.value_or(""); });
  state.read_only = shared_value(fields, [](const Selected& s) { return s.field->has_flag(forms::kFlagReadOnly); });
  state.required = shared_value(fields, [](const Selected& s) { return s.field->has_flag(forms::kFlagRequired); });
  state.locked = shared_value(fields, [](const Selected& s) { return any_locked(*s.field); });
  state.font_size = shared_value(fields, [](const Selected& s) { return s.da.size; });
  state.font = shared_value(fields, [](const Selected& s) { return s.look.font; });
  // Different font names in the default appearance can come out as the same look font, so the
  // names are compared as well. Only when both agree is the font treated as shared.
  state.font.mixed = state.font.mixed || shared_value(fields, [](const Selected& s) { return s.da.font; }).mixed;
  // The first field's name can speak for all here, because the mixed case has already been ruled
  // out.
  state.font_label = state.font.mixed                             ? "Mixed"
                     : standard_font_name(fields.front().da.font) ? std::string(forms::label(state.font.value))
                                                                  : "Custom font";
  state.text_color = shared_value(fields, [](const Selected& s) { return s.look.text_colour; });
  state.border_color = shared_value(fields, [](const Selected& s) { return s.look.border_colour; });
  state.fill_color = shared_value(fields, [](const Selected& s) { return s.look.background_colour; });
  state.border_width = shared_value(fields, [](const Selected& s) { return s.look.border_width; });
  state.border_style = shared_value(fields, [](const Selected& s) { return s.look.border_style; });
  state.alignment =
      shared_value(fields, [](const Selected& s) { return static_cast<std::uint64_t>(s.field->quadding); });
  state.multiline = shared_value(fields, [](const Selected& s) { return s.field->has_flag(forms::kFlagMultiline); });
  state.max_len = shared_value(fields, [](const Selected& s) { return limit_of(*s.field); });
  state.check_style = shared_value(fields, [](const Selected& s) { return s.check_style; });
  // Runs after the kind marks are filled in, as the rows depend on them. Rows that don't suit the
  // selection are left out of the state, so build_edits never writes their bits.
  for (const FlagRow& row : flag_rows()) {
    if (!row.shown(state, fields)) continue;
    state.flags.push_back({row.label, row.bit, row.inverted, shared_value(fields, [&row](const Selected& s) {
                             return flag_state(*s.field, row.bit, row.inverted);
                           })});
  }
  return state;
}

// Makes at most one edit per field, in the order of the names. If a name is no longer in the
// document, an error is returned and none of the edits already built are handed out. An empty list
// means there was nothing to write.
base::Result<std::vector<engine::Edit>, std::string> build_edits(const engine::Document& document,
                                                                 const BulkFieldState& state) {
  const std::vector<forms::Field> all = document.fields();
  std::vector<engine::Edit> edits;
  for (const std::string& name : state.names) {
    const forms::Field* field = find_field(all, name);
    if (!field) return base::err(missing_field_message(name));
    forms::FieldProps props;
    // Each property is weighed against this field's own current value, not the shared one, so one
    // choice can lead to different changes from field to field.
    props.tooltip = change_of(state.tooltip, field->tooltip.value_or(""));
    props.read_only = change_of(state.read_only, field->has_flag(forms::kFlagReadOnly));
    props.required = change_of(state.required, field->has_flag(forms::kFlagRequired));
    props.locked = change_of(state.locked, any_locked(*field));
    if (state.all_text) {
      props.multiline = change_of(state.multiline, field->has_flag(forms::kFlagMultiline));
      // The limit is looked at only when change_of gives one. A 0 then becomes an empty optional,
      // which stands for no limit, and not a limit of zero characters.
      if (const auto limit = change_of(state.max_len, limit_of(*field))) {
        props.max_length = *limit == 0 ? std::optional<std::uint64_t>() : std::optional(*limit);
      }
    }
    // Alignment needs a selection that is wholly text or wholly choice fields; a mix of the two
    // leaves it alone.
    if (state.all_text || state.all_choice) {
      if (const auto align = change_of(state.alignment, static_cast<std::uint64_t>(field->quadding))) {
        props.align = static_cast<std::int64_t>(*align);
      }
    }
    if (state.all_buttons && document.parsed()) {
      props.check_style =
          change_of(state.check_style, forms::author::field_check_style(document.parsed()->document, *field));
    }
    for (const FlagOption& flag : state.flags) {
      // The condition asks whether there is a change at all, so a change to false counts too. The
      // next line undoes the inversion: ticking "Check spelling" gives true != true, so its bit is
      // written as clear.
      if (change_of(flag.value, flag_state(*field, flag.bit, flag.inverted))) {
        props.flags.emplace_back(flag.bit, flag.value.value != flag.inverted);
      }
    }
    // The look is written whenever ticked: a widget may differ from the
    // field's first one, which is all the gathering read.
    forms::author::AppearancePatch look;
    // Using emplace makes the patch's entry count as set whatever the colour value holds, so it
    // can be told apart from a colour that wasn't ticked.
    if (state.border_color.apply) look.border_colour.emplace(state.border_color.value);
    if (state.fill_color.apply) look.background_colour.emplace(state.fill_color.value);
    if (state.border_width.apply) look.border_width = state.border_width.value;
    if (state.border_style.apply) look.border_style = state.border_style.value;
    // Text colour, font and size are written only when every selected field is a text, choice or
    // push-button field. The size goes into the field's properties, while the other two belong to
    // the look.
    if (state.all_textual) {
      if (state.text_color.apply) look.text_colour.emplace(state.text_color.value);
      if (state.font.apply) look.font = state.font.value;
      if (state.font_size.apply) props.font_size = state.font_size.value;
    }
    // An untouched patch is not attached, so that the comparison on the next line can recognise a
    // field with nothing to write and skip its edit.
    if (!(look == forms::author::AppearancePatch{})) props.appearance = look;
    if (props == forms::FieldProps{}) continue;
    edits.emplace_back(engine::SetFieldProperties{name, std::make_shared<const forms::FieldProps>(std::move(props))});
  }
  return edits;
}

}  // namespace vl::desktop::bulk_fields
