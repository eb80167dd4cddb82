// The quick reading of Document::peek_each for walks over many small
// objects scattered across a large file, such as every page's links: a
// plain object of a mapped file is read from the file into a buffer of the
// thread instead of through the mapping, whose every touched page maps the
// pages around it as well, so that the walk does not grow the process by
// the pages it passes. Same answers as peek_each; objects it does not read
// that way (changed, encrypted, in object streams, in files read into
// memory) peek_each reads.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "cos/document.hpp"

namespace vl::cos {

bool peek_each_read(const Document& document, std::uint32_t number, std::span<const std::string_view> keys,
                    const Document::PeekFound& found);

}  // namespace vl::cos
