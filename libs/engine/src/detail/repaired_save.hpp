// Saving a document that was repaired on opening: what is written, and
// reading the written bytes back before they replace a file.
#pragma once

#include <optional>
#include <string>

#include "base/result.hpp"
#include "cos/document.hpp"

namespace vl::engine::detail {

// A repair leaves no cross-reference sections behind; a new document has
// no bytes at all.
bool was_repaired(const cos::Document& document);

// For a document repaired on opening, a copy whose pages' content arrays
// keep only the entries that name streams: a damaged file's array may name
// a missing object, which a save would write as null. None when the
// document needs no such copy.
std::optional<cos::Document> with_stream_contents(const cos::Document& document);

// The saved bytes read as a document, once. The copy of a document that
// was repaired on opening is read under the budget it was opened with and
// must open from its own cross-reference data, with every page's content
// naming streams only: a save that would hand on a damaged file fails with
// the reason instead.
base::Result<cos::Document, std::string> read_saved_copy(const cos::Document& saved_from,
                                                         const cos::Document::FileBytes& bytes,
                                                         const std::optional<std::string>& password);

}  // namespace vl::engine::detail
