// Bounds of the automation layer: what one MCP message may hold, how many
// threads read page texts, and how large a tool's picture may be.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/actions.hpp"

namespace vl::automation {

// One MCP input line. Requests carry names, numbers and short texts; a
// longer line is read to its end and answered as a parse error, never kept.
inline constexpr std::size_t kMaxMcpLineBytes = std::size_t{16} << 20;
// Arrays and objects inside one MCP message. Writing a value walks it
// recursively, so an echoed id or argument nested deeper could exhaust the
// stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The entries of one array argument, each limit a maxItems of the tool
// schemas that the dispatcher checks before a tool starts. The largest
// allowed call of each kind (1,000 files combined, 100,000 pages inserted)
// ends in seconds. Page numbers: more than any document holds pages.
inline constexpr std::size_t kMaxPageNumbers = 100000;
// Files one call reads.
inline constexpr std::size_t kMaxPathsPerCall = 1000;
// Names, texts, options, steps and other entries of one list.
inline constexpr std::size_t kMaxListEntries = 10000;
// Steps of one command_batch call.
inline constexpr std::size_t kMaxBatchSteps = 1000;
// Fields one form_fill call fills: more is no form a person fills.
inline constexpr std::size_t kMaxFillsPerCall = 1000;
// Positions of a bookmark path: deeper outlines exist in no real file.
inline constexpr std::size_t kMaxBookmarkDepth = 64;

// The resolutions page_render accepts.
inline constexpr double kMinRenderDpi = 1;
inline constexpr double kMaxRenderDpi = 600;
inline constexpr double kDefaultRenderDpi = 96;

// text_find answers at most this many matches unless told otherwise.
inline constexpr std::int64_t kDefaultFindLimit = 500;

// resources/list names every page image of a document up to this many pages.
inline constexpr std::size_t kMaxListedPageImages = 50;

// Redaction marks one redact_mark call makes: one undo step of that many
// comments is already more than anyone reviews.
inline constexpr std::size_t kMaxMarksPerCall = 10000;

// Files one doc_create_multiple call converts.
inline constexpr std::size_t kMaxCreateInputs = 1000;
// Bytes of one file made into a new document: a large scan or photo, far
// below what a single image may decode to.
inline constexpr std::uint64_t kMaxCreateInputBytes = std::uint64_t{256} << 20;

// One action_run call: the steps of a custom action, the files it runs
// over, the text one step carries, and the largest input file, which is read
// whole beside its result.
inline constexpr std::size_t kMaxActionSteps = engine::actions::kMaxSteps;
inline constexpr std::size_t kMaxActionPaths = 1000;
inline constexpr std::size_t kMaxStepTextBytes = engine::actions::kMaxStepTextBytes;
inline constexpr std::uint64_t kMaxActionInputMiB = 1024;
// A file ocr_recognize_files reads whole: a scan of several hundred pages
// at 300 dpi.
inline constexpr std::uint64_t kMaxOcrInputMiB = 1024;

}  // namespace vl::automation
