// The field reader: every terminal field of the document's interactive
// form, with inherited attributes, widgets found through the pages, and the
// tab order of all widgets. Reading never fails: malformed pieces are
// skipped. Pure reading; any number of threads may read one document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "forms/field.hpp"

namespace vl::forms {

std::vector<Field> read_fields(const cos::Document& document);
FieldTree read_field_tree(const cos::Document& document);
std::uint64_t orphan_field_count(const cos::Document& document);

// The catalog's /AcroForm when it resolves to a dictionary; the first
// without copying it (its /Fields may hold thousands of entries).
cos::Resolved<cos::Dictionary> acroform(const cos::Document& document);
std::optional<cos::Dictionary> acroform_dict(const cos::Document& document);
// The pages in page-tree order (at most limits::kMaxPageNodes nodes visited).
std::vector<cos::ObjectId> page_ids(const cos::Document& document);
// The /T texts from the object up its /Parent chain joined by "."; none when
// a node on the way is not a dictionary or no node has /T.
std::optional<std::string> field_full_name(const cos::Document& document, cos::ObjectId id);

}  // namespace vl::forms
