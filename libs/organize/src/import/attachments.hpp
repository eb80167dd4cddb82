// The attachments of a combined document: every source's embedded files
// copied and listed in one new name tree, a repeated name getting " (2)",
// " (3)" and so on.
#pragma once

#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "import/source_pages.hpp"
#include "organize/error.hpp"

namespace vl::organize::import {

struct Attachment {
  base::ByteVec name;  // the name-tree key's bytes
  cos::Object value;   // in the target: normally the copied /Filespec dictionary
};

// The (key, value) pairs of a name tree in tree order, values as stored;
// each node is read once, kMaxNameTreeDepth levels at most. Keys that are
// not strings (or names) are passed over.
void name_tree_entries(const cos::Document& document, const cos::Object& root, std::vector<Attachment>& entries);

// Copies the source's /Names /EmbeddedFiles entries into the target (one
// copy state for the source, so shared objects are copied once) and
// appends them to the list.
void collect_attachments(cos::Document& target, const SourcePages& source, std::vector<Attachment>& list);

// Lists the attachments, named uniquely and sorted by name bytes, in one
// name-tree node under the catalog's /Names /EmbeddedFiles; nothing is
// written for an empty list. NoPageTree without a catalog.
base::Status<Error> write_attachments(cos::Document& target, std::vector<Attachment> list);

}  // namespace vl::organize::import
