// Registering what a copy brought: root form fields in the target's
// /AcroForm /Fields, optional-content groups in its /OCProperties. Nothing
// is renamed: equal names sit side by side.
#pragma once

#include <span>
#include <utility>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "organize/copy.hpp"
#include "organize/error.hpp"

namespace vl::organize::import {

// Appends each root field the copy brought and not listed yet to /Fields
// (made a direct array of an /AcroForm object, which is made when missing;
// a new one also takes the source form's /DA, /DR, /NeedAppearances and /Q).
// NoPageTree without a catalog.
base::Status<Error> merge_fields(cos::Document& target, CopyState& state);

// Lists each copied group (source id, target id) in /OCGs and /D /Order,
// and in /D /OFF when the source's default configuration has it off, else
// in /D /ON. The source's base state, nesting, other configurations and
// usage are not carried over.
base::Status<Error> merge_layers(cos::Document& target, const cos::Document& source,
                                 std::span<const std::pair<cos::ObjectId, cos::ObjectId>> layers);

}  // namespace vl::organize::import
