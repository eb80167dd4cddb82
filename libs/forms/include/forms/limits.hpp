// Bounds on the work the form code does for one document.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::forms::limits {

// Field trees nest a few levels; a deeper chain is hostile.
inline constexpr std::uint32_t kMaxFieldDepth = 64;
// The same bound for climbing /Parent links from a widget.
inline constexpr std::size_t kMaxParentClimb = 64;
// Page-tree nodes visited when listing pages.
inline constexpr std::size_t kMaxPageNodes = 1'000'000;
// A field script or a value stream larger than this is not a usable script
// or value: decoding it would let one field cost megabytes on every read.
inline constexpr std::uint64_t kMaxScriptBytes = 262'144;
// Elements of a /SetOCGState /State array that are read.
inline constexpr std::size_t kMaxOcgStates = 1024;
// Arrays nested in the arguments of an AF call; the reader recurses once
// per level. Real scripts nest one or two.
inline constexpr std::size_t kMaxScriptArrayDepth = 64;
// Entries of a form's calculation order that are used; real forms list a
// few hundred, and each entry costs a field computation.
inline constexpr std::size_t kMaxCalculationOrder = 10'000;
// Parentheses and negations nested in a field notation expression; the
// evaluator recurses once per level.
inline constexpr std::size_t kMaxNotationDepth = 64;

// Field detection reads a page's content under the same bounds as the
// page editor's group work: content streams of one page, decoded bytes of
// one stream and of the page, operations, and open q levels. A page past a
// count bound yields no graphics; a stream past its byte bound is skipped.
inline constexpr std::size_t kMaxDetectContentStreams = 10'000;
inline constexpr std::uint64_t kMaxDetectStreamBytes = 67'108'864;
inline constexpr std::uint64_t kMaxDetectPageBytes = 134'217'728;
inline constexpr std::size_t kMaxDetectOperations = 100'000;
inline constexpr std::size_t kMaxDetectNesting = 1024;

// The appearances a viewer builds for itself on one drawing of a form: the
// widgets given one (real forms have a few hundred), and the longest value
// drawn, since wrapping a multi-line value costs in proportion to it.
inline constexpr std::size_t kMaxViewerAppearances = 10'000;
inline constexpr std::uint64_t kMaxViewerValueBytes = 65'536;

// Nodes of the document's JavaScript name tree that are read; a few are
// usual, and a cycle of kids would otherwise never end.
inline constexpr std::size_t kMaxNameTreeNodes = 10'000;

}  // namespace vl::forms::limits
