// The file identifier of a document that has never been a file.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.hpp"

namespace vl::cos::detail {

// 16 bytes from the operating system's generator, so that no two new
// documents share an identifier. Should the generator fail, a hash of
// content (what is known of the file so far), the time and a per-process
// count stands in.
std::array<std::uint8_t, 16> fresh_file_id(base::ByteSpan content);

}  // namespace vl::cos::detail
