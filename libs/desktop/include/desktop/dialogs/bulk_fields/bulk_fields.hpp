// Shared field properties: several selected form fields read into one
// record where each property holds the first field's value, whether the
// others differ and whether the user ticked it; and the edits that set
// the ticked properties on every field, as one undo step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "forms/author/setup.hpp"
#include "forms/field.hpp"
#include "forms/styles.hpp"

namespace vl::desktop::bulk_fields {

template <typename T>
struct MixedValue {
  T value{};
  bool mixed = false;  // another selected field has a different value
  bool apply = false;  // the row's tick: only ticked properties change
  bool operator==(const MixedValue&) const = default;
};

enum class BulkTab : std::uint8_t { General, Appearance, Options };

// One more flag row of the Options tab.
struct FlagOption {
  std::string_view label;  // English, translated when drawn
  std::uint32_t bit = 0;
  bool inverted = false;   // the row shows and sets the opposite of the bit
  MixedValue<bool> value;  // the bit XOR inverted
  bool operator==(const FlagOption&) const = default;
};

using Rgb = forms::author::Rgb;

struct BulkFieldState {
  engine::DocumentId doc_id = 0;
  std::vector<std::string> names;  // full names, each once, in selection order
  BulkTab tab = BulkTab::General;
  MixedValue<std::string> tooltip;
  MixedValue<bool> read_only;
  MixedValue<bool> required;
  MixedValue<bool> locked;
  MixedValue<double> font_size;  // 0 is automatic
  MixedValue<forms::FieldFont> font;
  std::string font_label;  // "Mixed", the font's name or "Custom font"
  MixedValue<Rgb> text_color;
  MixedValue<std::optional<Rgb>> border_color;
  MixedValue<std::optional<Rgb>> fill_color;
  MixedValue<double> border_width;
  MixedValue<forms::BorderStyle> border_style;
  MixedValue<std::uint64_t> alignment;  // 0 left, 1 centre, 2 right
  MixedValue<bool> multiline;
  MixedValue<std::uint64_t> max_len;  // 0: no limit
  MixedValue<forms::CheckStyle> check_style;
  std::vector<FlagOption> flags;
  bool all_text = false;
  bool all_choice = false;
  bool all_buttons = false;
  bool all_textual = false;
  std::optional<std::string> error;
};

// Reads the named fields of the document; fails with the message the
// dialog shows when a name is not found, a field has no widget on a page,
// or fewer than two fields are named.
base::Result<BulkFieldState, std::string> from_selection(const engine::Document& document,
                                                         const std::vector<std::string>& names);

// One properties edit per field whose ticked properties differ from what
// it has, in names order (maybe none); fails with "The field {name} no
// longer exists." when a field has gone.
base::Result<std::vector<engine::Edit>, std::string> build_edits(const engine::Document& document,
                                                                 const BulkFieldState& state);

// The new value when ticked and different from the field's; else none.
template <typename T>
std::optional<T> change_of(const MixedValue<T>& property, const T& current) {
  if (!property.apply || property.value == current) return std::nullopt;
  return property.value;
}

}  // namespace vl::desktop::bulk_fields
