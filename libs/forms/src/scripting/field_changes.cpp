/*
 * Writes what scripts asked of fields into the document: value, flags, display and colours, in
 * that order. The fields are read afresh for each change, so a later change works on the result of
 * an earlier one. The first error stops the list and leaves the changes before it in place. After
 * changes made outside a fill, the calculations run once, when all of them are written.
 */
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting.hpp"
#include "forms/values.hpp"
#include "scripting/colours.hpp"

namespace vl::forms::scripting {

namespace names = cos::names;

namespace {

// Bits of an annotation's /F entry, as PDF defines them.
constexpr std::int64_t kAnnotHidden = 2;
constexpr std::int64_t kAnnotPrint = 4;
constexpr std::int64_t kAnnotNoView = 32;

// Code 1 gives 6, hidden yet still marked for print; 2 gives 0, seen on screen but not printed; 3
// gives 36, printed but not seen on screen. Code 0 and unknown codes give plain visible and
// printed.
std::int64_t display_bits(std::uint8_t code) {
  switch (code) {
    case 1: return kAnnotHidden | kAnnotPrint;
    case 2: return 0;
    case 3: return kAnnotPrint | kAnnotNoView;
    default: return kAnnotPrint;
  }
}

// A missing entry and one that is no integer both read as 0, which for /F means that no flag is
// set.
std::int64_t integer_entry(const cos::Document& document, cos::ObjectId id, std::string_view key) {
  const cos::Document::ObjectPtr object = document.object(id.number);
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(object));
  if (!dict) return 0;
  const cos::Resolved<cos::Object> value = cos::resolve(document, dict, key);
  return value->as_i64().value_or(0);
}

base::Status<Error> apply_one(cos::Document& document, const FieldChange& change, std::string_view excluded) {
  const std::vector<Field> fields = read_fields(document);
  const Field* found = detail::find_field(fields, change.name);
  // A change for a name no field has is passed over without a warning, so the rest of the list
  // still applies.
  if (found == nullptr) return base::ok_status<Error>();
  const Field field = *found;
  const bool has_value = field.kind != FieldKind::PushButton && field.kind != FieldKind::Signature;
  // The excluded name only holds back the value; flags, display and colours of that field are
  // still changed below. A value equal to the present one counts as no change, so it neither warns
  // nor writes.
  if (change.value && change.name != excluded && *change.value != field.value && !has_value) {
    // Buttons and signatures hold no value a script can set; their flags
    // and display still change.
    document.add_warning("a script set a value for " + field.name + ", which is a " +
                         (field.kind == FieldKind::PushButton ? "button" : "signature field") +
                         " and holds none; the value was not applied");
  } else if (change.value && change.name != excluded && *change.value != field.value) {
    // A script's value is stored as given: no format, no scripts, and a
    // radio group may go off.
    Field plain = field;
    plain.scripts = FieldScripts{};
    plain.flags &= ~kFlagNoToggleToOff;
    NoScripts none;
    VL_CHECK(store_field_value(document, plain, *value_from_texts(field.kind, *change.value), none));
  }
  // Both switches work on one copy of the flags, so the other bits survive and at most one write
  // follows. A switch the script left unset changes nothing.
  std::uint32_t flags = field.flags;
  if (change.read_only) flags = *change.read_only ? flags | kFlagReadOnly : flags & ~kFlagReadOnly;
  if (change.required) {
    flags = *change.required ? flags | kFlagRequired : flags & ~kFlagRequired;
  }
  if (flags != field.flags) {
    VL_CHECK(detail::update(document, field.id, [&](cos::Dictionary& d) {
      d.set(names::kFf, cos::Object::integer(static_cast<std::int64_t>(flags)));
    }));
  }
  if (change.display) {
    // Display belongs to the widgets and not to the field, so each of them is rewritten with its
    // own remaining flags.
    for (const Widget& widget : field.widgets) {
      const std::int64_t old_flags = integer_entry(document, widget.id, names::kF);
      // Only the three display bits, 38 together, are replaced: flags of 132 with code 1 become
      // 128 once those are cleared, then 134.
      const std::int64_t new_flags =
          (old_flags & ~(kAnnotHidden | kAnnotPrint | kAnnotNoView)) | display_bits(*change.display);
      if (new_flags == old_flags) continue;
      VL_CHECK(detail::update(document, widget.id,
                              [&](cos::Dictionary& d) { d.set(names::kF, cos::Object::integer(new_flags)); }));
    }
  }
  if (change.text_colour || change.fill_colour) VL_CHECK(apply_colours(document, field, change));
  return base::ok_status<Error>();
}

}  // namespace

base::Status<Error> apply_field_changes(cos::Document& document, const std::vector<FieldChange>& changes,
                                        std::string_view excluded) {
  for (const FieldChange& change : changes) VL_CHECK(apply_one(document, change, excluded));
  return base::ok_status<Error>();
}

base::Status<Error> apply_script_changes(cos::Document& document, const std::vector<FieldChange>& changes,
                                         ScriptRunner& runner) {
  // The empty name excludes no field by name, so each change may set its value. Calculations have
  // to come after, as they read the values written here.
  VL_CHECK(apply_field_changes(document, changes, ""));
  VL_CHECK(run_calculations(document, runner));
  return base::ok_status<Error>();
}

}  // namespace vl::forms::scripting
