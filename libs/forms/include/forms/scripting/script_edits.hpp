// Where a form's JavaScript is kept, and its edits: a field's keystroke,
// format, validate and calculate scripts (/AA K F V C, calculated fields in
// /AcroForm /CO), a field's mouse-up script (/A of its widgets), and the
// document-level scripts of the catalog's /Names /JavaScript tree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"

namespace vl::forms::scripting {

// Adds << /S /JavaScript /JS (script) >> and gives its id.
base::Result<cos::ObjectId, Error> javascript_action(cos::Document& document, std::string_view script);

// The single-key edits every script change writes: none of them leaves an
// empty /AA or /CO behind.
void set_action(cos::Dictionary& dict, const std::optional<cos::Object>& action);
void set_additional_actions(cos::Dictionary& dict, cos::Dictionary aa);
void set_calculation_order(cos::Dictionary& dict, cos::Object::Array order);
void set_names(cos::Dictionary& dict, cos::Dictionary names);

// event: "keystroke", "format", "validate", "calculate" or "mouse_up";
// no script removes it. A calculate script puts the field last in the
// calculation order; removing it takes the field out. Invalid "unknown
// field event {event} (keystroke, format, validate, calculate, mouse_up)".
base::Status<Error> set_field_script(cos::Document& document, std::string_view field, std::string_view event,
                                     const std::optional<std::string>& script);

// Adds, replaces (same name) or, without a script, deletes a document
// script; the tree is written back sorted by name as one flat /Names
// array. A tree with /Kids is refused ("the document's JavaScript name
// tree has kids; edit it with a full editor"); NoFields without a catalog.
base::Status<Error> set_document_script(cos::Document& document, std::string_view name,
                                        const std::optional<std::string>& script);

struct DocumentScript {
  std::string name;
  std::string script;  // empty when unreadable
  // The script could not be read within limits::kMaxScriptBytes decoded
  // bytes (or is no JavaScript action); it is listed, never inflated.
  bool unreadable = false;
  bool operator==(const DocumentScript&) const = default;
};

// The document-level scripts sorted by name, then script; the name tree is
// walked within limits::kMaxNameTreeNodes nodes, cycles included.
std::vector<DocumentScript> document_scripts(const cos::Document& document);
// The readable scripts' texts in the same order, for a script session.
std::vector<std::string> document_script_texts(const cos::Document& document);

}  // namespace vl::forms::scripting
