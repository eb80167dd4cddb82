// Rewriting a page's joined content by byte ranges and storing the streams
// that changed: what the text edits, the group moves and the image moves
// write pages with, so that everything they do not touch stays byte for
// byte.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "content/operation.hpp"
#include "content/operation_list.hpp"
#include "content/source_map.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "edit/error.hpp"
#include "edit/objects.hpp"

namespace vl::edit::text {

// What becomes of one operation: the operations put where it stands (none
// for most), and whether its own bytes stay after them.
struct SpliceStep {
  std::vector<content::Operation> insert;
  bool keep = true;
};
using SpliceDecision = std::function<SpliceStep(std::size_t operation)>;

// One new buffer per content stream of map, after the steps decision asks
// for over operations (parsed from map.text()). Inserted operations start
// on a line of their own when the byte before does not end one.
std::vector<base::ByteVec> build_splice(const content::SourceMap& map, const content::OperationList& operations,
                                        const SpliceDecision& decision);

// Stores every buffer that differs from its stream's bytes as a new
// Flate stream (the old stream's dictionary without /Length) and answers
// the page's new /Contents: the single entry, or an array of them. An
// unchanged stream keeps its entry, and an unchanged entry that names no
// stream (one read as empty) is left out, so the array holds streams only;
// old streams stay in the file.
base::Result<cos::Object, Error> write_contents(cos::Document& document, std::span<const objects::PageStream> streams,
                                                std::span<const base::ByteVec> buffers);

}  // namespace vl::edit::text
