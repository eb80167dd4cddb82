// A regular file's bytes mapped read-only and private, instead of read into
// a buffer: nothing is cleared or copied, and pages are read as they are
// touched.
//
// The file may change under the mapping. Its bytes are only ever read, and
// every reader treats them as untrusted input already, so content that
// changes while open reads as a damaged file would, which is what reading
// a file another program is rewriting gives with read() too. This program
// writes a document over its own path through a new file renamed into
// place, which leaves the mapped file untouched. A file truncated while
// mapped would fault (SIGBUS) where its pages went: a handler puts zero
// pages there instead, so the lost tail reads as zeros and the readers see
// a damaged file, never a crash.
#pragma once

#include <cstddef>
#include <optional>

#include "base/read_only_bytes.hpp"

namespace vl::platform {

// size bytes of the open regular file fd (size > 0), mapped; none when the
// system cannot map it or too many mappings are live (read the file then).
// The descriptor may be closed afterwards.
std::optional<base::SharedBytes> map_file(int fd, std::size_t size);

}  // namespace vl::platform
