// The form-field edits: creating, changing, duplicating and deleting
// fields, the picture of a button, the tab order of pages and fields,
// filling in and clearing, field and document scripts, and the field values a
// script run left.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_bytes.hpp"
#include "forms/author/create.hpp"
#include "forms/field.hpp"
#include "forms/field_props.hpp"
#include "forms/field_value.hpp"
#include "forms/scripting.hpp"

namespace vl::engine {

struct AddField {
  std::optional<std::string> name;  // none: the library names it
  forms::author::NewFieldKind field;
  std::uint64_t page = 0;
  std::array<double, 4> rect{};
  bool operator==(const AddField&) const = default;
};

struct SetFieldProperties {
  std::string field;
  // Held behind one pointer: the patch is large and edits are copied.
  std::shared_ptr<const forms::FieldProps> properties;
  bool operator==(const SetFieldProperties& other) const {
    return field == other.field &&
           (properties == other.properties || (properties && other.properties && *properties == *other.properties));
  }
};

struct DuplicateField {
  std::string field;
  std::vector<std::uint64_t> pages;  // the pages that get a copy
  bool operator==(const DuplicateField&) const = default;
};

struct DeleteField {
  std::string field;
  bool operator==(const DeleteField&) const = default;
};

// "Set the image of {field}": the picture file shown, scaled to fit and
// centred, in every widget of the image field or button.
struct SetFieldImage {
  std::string field;
  std::string picture_name;
  FileBytes picture;
  bool operator==(const SetFieldImage& o) const {
    return field == o.field && picture_name == o.picture_name && same_bytes(picture, o.picture);
  }
};

struct SetTabOrder {
  std::vector<std::uint64_t> pages;
  forms::TabOrder order = forms::TabOrder::Unspecified;
  bool operator==(const SetTabOrder&) const = default;
};

struct MoveFieldInTabOrder {
  std::string field;
  bool later = false;  // false: one place earlier on its page
  bool operator==(const MoveFieldInTabOrder&) const = default;
};

// Fills in one field; in a batch the form is recalculated once, after the
// batch's last fill.
struct FillField {
  std::string field;
  forms::FieldValue value;
  bool operator==(const FillField&) const = default;
};

// Resets the named fields (all when none are named) to their defaults.
struct ClearForm {
  std::optional<std::vector<std::string>> fields;
  bool operator==(const ClearForm&) const = default;
};

// "Import {name}": the field values and comments of an FDF, XFDF,
// form-data XML or delimited-text file, its kind found from the content.
struct ImportData {
  std::string name;
  FileBytes data;
  bool operator==(const ImportData& o) const { return name == o.name && same_bytes(data, o.data); }
};

// What an import did to the form: the values the file set, the fields
// that refused theirs, and the fields the calculation after them changed.
struct FormImport {
  std::uint64_t values_set = 0;
  std::vector<std::string> refused;
  std::vector<std::string> calculated;
  bool operator==(const FormImport&) const = default;
};

// The field values a document script left, each field by its full name;
// the form is recalculated after.
struct RunJavaScript {
  std::vector<forms::scripting::FieldChange> changes;
  bool operator==(const RunJavaScript&) const = default;
};

// Runs the script of a laid-out XFA form's field for an event ("click" for
// a button); field is the AcroForm field's full name or the node's SOM path.
struct RunFormScript {
  std::string field;
  std::string event;
  bool operator==(const RunFormScript&) const = default;
};

// Adds, replaces or (without a script) deletes a document-level script.
struct SetDocumentScript {
  std::string name;
  std::optional<std::string> script;
  bool operator==(const SetDocumentScript&) const = default;
};

// A field's keystroke, format, validate, calculate or mouse_up script (none
// removes it); the form is recalculated after it.
struct SetFieldScript {
  std::string field;
  std::string event;
  std::optional<std::string> script;
  bool operator==(const SetFieldScript&) const = default;
};

}  // namespace vl::engine
