// Bounds on every walk the document inspection makes over untrusted
// structure. Each stops a hostile file from making a listing slow or large.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cos/limits.hpp"

namespace vl::render {

// Decode limit of the readers when they load a file for the inspection
// alone: a structure listing never needs more, and a file layer below 1 GiB
// stays read-only. The content interpreter's load, which the inspection
// reads when opening, keeps the file layer's own limit.
inline constexpr std::uint64_t kStructureDecodeLimit = std::uint64_t{256} << 20;
// Output of one extracted attachment: a larger file is refused, not truncated.
inline constexpr std::uint64_t kAttachmentDecodeLimit = std::uint64_t{1} << 30;
// Nesting of one object converted from the tolerant reader: stops runaway
// recursion on deeply nested arrays and dictionaries.
inline constexpr int kMaxConvertDepth = 100;
// References followed in a row: a chain this long is a loop in practice.
inline constexpr int kMaxReferenceSteps = 128;
// Nodes on a page's /Parent chain while collecting its fonts.
inline constexpr std::size_t kMaxParentChain = 100;
// Nesting of figures (and patterns) inside one another while collecting the
// fonts they use.
inline constexpr int kMaxResourceDepth = 32;
// Depth of name trees, field trees, number trees and outline levels.
inline constexpr int kMaxTreeDepth = 32;
// Outline items listed; the rest is reported as truncated.
inline constexpr std::size_t kMaxOutlineItems = 10'000;
// Indirections from a destination name or dictionary to its array.
inline constexpr int kMaxDestinationDepth = 8;
// Ancestors followed from an orphan widget to its topmost field.
inline constexpr std::size_t kMaxFieldAncestors = 64;
// Entries of one SetOCGState /State array read.
inline constexpr std::size_t kMaxLayerStateEntries = 1024;
// Layer references in all radio-button groups together.
inline constexpr std::size_t kMaxRadioGroupReferences = 4096;
// A page label decoded to UTF-8 (the number tree's own bounds are the page
// model's).
inline constexpr std::size_t kMaxLabelBytes = cos::kPageLabelCap;
// All custom page labels of one document together.
inline constexpr std::uint64_t kMaxLabelTotal = std::uint64_t{4} << 20;

}  // namespace vl::render
