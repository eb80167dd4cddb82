// Bounds on what one reading of an XFA form may hold, whatever the file says.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::xfa {

// Decoded bytes of all packets of one reading: real forms stay under a few
// megabytes, and the text is parsed twice.
inline constexpr std::uint64_t kMaxPacketBytes = 67'108'864;
// XML nodes (elements, attributes, text runs) of a template: a large form
// holds a few hundred thousand.
inline constexpr std::size_t kMaxTemplateNodes = 2'000'000;
// XML nodes of the form data.
inline constexpr std::size_t kMaxDataNodes = 1'000'000;
// Element nesting libxml2 accepts without its "huge" switch; the tree is
// walked recursively, so this also bounds the stack.
inline constexpr int kMaxXmlDepth = 256;

}  // namespace vl::xfa
