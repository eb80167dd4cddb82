// Why a document the renderer found no pages in cannot be used, in the
// words of the document inspection's open errors: every command reports a
// missing password or an unreadable file the same way.
#pragma once

#include <optional>
#include <string>

#include "files.hpp"

namespace vl::cli {

// The inspection's open error ("the document is protected by a password",
// "the file is not a readable PDF: …"), or "the document could not be
// parsed" when the inspection reads pages the renderer could not; none when
// the document opens without pages.
std::optional<std::string> open_failure(const FileBytes& bytes, const std::optional<std::string>& password);

}  // namespace vl::cli
