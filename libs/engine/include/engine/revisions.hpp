// The saved revisions of an open document's file: the file as first
// written, then one per incremental update. A revision opens as a document
// of its own; unsaved edits are no revision.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine.hpp"

namespace vl::engine {

// Where each revision ends in the bytes the session was loaded from,
// oldest first; none for a session the file layer could not parse.
std::vector<std::uint64_t> revision_ends(const Document& document);

// Revision `revision` (from 1; past the last: the file as loaded) opened
// with the session's password as "{name} (revision {n}).pdf", the name
// without its ".pdf".
base::Result<DocumentId, render::inspect::OpenError> open_revision(Engine& engine, const Document& document,
                                                                   std::uint64_t revision);

}  // namespace vl::engine
