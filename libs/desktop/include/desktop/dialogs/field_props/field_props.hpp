// The field properties dialog's working copy of one form field: what each
// tab edits, the snapshot taken when the dialog opened, and the one change
// record (only what differs from the snapshot) that OK turns into an edit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "forms/actions/field_actions.hpp"
#include "forms/af/descriptions.hpp"
#include "forms/author/look.hpp"
#include "forms/field.hpp"
#include "forms/field_props.hpp"
#include "forms/styles.hpp"

namespace vl::desktop::prepare {

enum class PropsTab : std::uint8_t {
  General = 0,
  Appearance = 1,
  Position = 2,
  Options = 3,
  Format = 4,
  Validate = 5,
  Calculate = 6,
  Actions = 7
};
// "General", "Appearance", ... "Actions".
std::string_view label(PropsTab tab);

// The tabs a field of that kind shows, with their labels, in order.
std::vector<std::pair<PropsTab, std::string_view>> property_tabs(forms::FieldKind kind);
// "Text Field Properties", "Check Box Properties", ...
std::string_view dialog_title(forms::FieldKind kind);

struct FieldFormat {
  forms::af::Format value;
  // 0 None, 1 Number, 2 Percent, 3 Date, 4 Time, 5 Special and Mask.
  std::uint8_t category() const;
  bool operator==(const FieldFormat&) const = default;
};
// None, or a minimum and a maximum.
using FieldRange = std::optional<forms::af::Range>;
using FieldCalc = forms::af::Calculation;

// The action the Actions tab is composing.
struct PendingAction {
  std::string text;
  std::uint8_t kind = 0;     // 0 "Run a JavaScript" ... 7 "Submit a form"
  std::uint8_t trigger = 0;  // a forms::actions::Trigger
  bool operator==(const PendingAction&) const = default;
  // The action the text gives for the kind, or the message why not.
  base::Result<forms::actions::FieldAction, std::string> to_action() const;
};

// What OK changes: the field's properties, and the scripts the format,
// the range check and the calculation are written as.
struct FieldChanges {
  forms::FieldProps properties;
  std::optional<FieldFormat> format;
  std::optional<FieldRange> range;
  std::optional<FieldCalc> calculation;
  bool operator==(const FieldChanges&) const = default;
};

using Rgb = forms::author::Rgb;

struct FieldPropsState {
  PropsTab tab = PropsTab::General;

  engine::DocumentId doc_id = 0;
  std::string full_name;  // the key the edit addresses the field by
  forms::FieldKind kind = forms::FieldKind::Text;
  std::uint64_t widget = 0;

  std::string name;  // the last part of the full name
  std::string tooltip;
  bool read_only = false;
  bool required = false;

  bool multiline = false;
  bool limit_on = false;  // off: no limit of characters
  std::uint64_t limit = 0;
  std::string default_value;
  std::int64_t alignment = 0;  // 0 left, 1 center, 2 right

  forms::CheckStyle check_style = forms::CheckStyle::Check;
  std::string export_value;  // shown only

  std::vector<std::string> items;
  std::string new_item;

  std::uint32_t flags = 0;

  std::optional<Rgb> border_colour;
  std::optional<Rgb> fill_colour;
  Rgb text_colour;
  double thickness = 1;
  forms::BorderStyle line_style = forms::BorderStyle::Solid;
  forms::FieldFont font = forms::FieldFont::Helvetica;
  double font_size = 0;  // 0 is automatic

  double left = 0;
  double bottom = 0;
  double width = 0;
  double height = 0;
  std::int64_t rotation = 0;

  FieldFormat format;
  FieldRange range;
  FieldCalc calculation;
  std::vector<std::string> other_fields;

  std::vector<forms::actions::TriggerAction> actions;
  PendingAction pending;
  // Why Add refused the pending action as it was then; shown until the
  // action is changed, since a message drawn in the click's frame alone
  // would be gone before it could be read.
  std::optional<std::pair<PendingAction, std::string>> refused_action;

  bool locked = false;

  // The working copy as the dialog opened; none of it changes afterwards.
  std::shared_ptr<const FieldPropsState> snapshot;
  // Why the last OK was refused; the dialog stays open showing it.
  std::optional<std::string> error;

  static FieldPropsState from_field(const forms::Field& field, std::uint64_t widget);
  // Makes the snapshot a copy of the working copy as it is now.
  void take_snapshot();
  // Whether the note on a locked field applies and the tabs are disabled.
  bool shows_locked() const;
  // None when nothing differs from the snapshot, or there is none.
  std::optional<FieldChanges> changes() const;
};

// The working copy of the named field for that widget, with its look,
// the other fields' names and its actions read from the document; the
// message the opener shows when it cannot be read.
base::Result<FieldPropsState, std::string> open_field(const engine::Document& document, std::string_view name,
                                                      std::uint64_t widget);

// "Change field properties" for the field: one properties edit, or a batch
// when scripts change too (written first, while the old name holds).
engine::Edit change_edit(const std::string& full_name, const FieldChanges& changes);

// The font resource name and the size a default-appearance text sets.
std::string da_font_name(std::string_view da);
double da_font_size(std::string_view da);

// A flag check box bound to one bit: ticked when the bit is set, or when
// inverted when it is clear; and the word after the box became ticked.
bool flag_ticked(std::uint32_t word, std::uint32_t mask, bool inverted);
std::uint32_t with_flag_ticked(std::uint32_t word, std::uint32_t mask, bool inverted, bool ticked);

}  // namespace vl::desktop::prepare
