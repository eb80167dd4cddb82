// Saving a document straight to where its file goes, a piece at a time, so
// that a large file (a combination of many) is never held whole.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "cos/save_options.hpp"

namespace vl::cos {

// Takes the next bytes of the file; false when it takes no more.
using SaveSink = std::function<bool(base::ByteSpan)>;

// Document::save's file handed to sink in order, in pieces of about a
// megabyte, one call at a time though not always on the calling thread.
// Gives the save's warnings. Fails with the save's error, or with none when
// the sink refused a piece (it knows why); the sink may then have had part
// of the file.
base::Result<std::vector<std::string>, std::optional<Error>> save_to(const Document& document,
                                                                     const SaveOptions& options, const SaveSink& sink);

}  // namespace vl::cos
