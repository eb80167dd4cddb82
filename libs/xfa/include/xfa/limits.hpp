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

// Levels of template nodes below the root subform, of rich text and of
// form data that are read; deeper content is dropped.
inline constexpr int kMaxNodeDepth = 64;
// Bytes of text one element's content gives.
inline constexpr std::size_t kMaxElementText = 1'048'576;
// Bytes of one embedded image, and the length of their base64 text.
inline constexpr std::size_t kMaxImageBytes = 33'554'432;
inline constexpr std::size_t kMaxImageBase64 = 44'739'244;
// Items of one choice list; and the warnings after which a truncated list
// adds none.
inline constexpr std::size_t kMaxChoiceItems = 1000;
inline constexpr std::size_t kItemWarningsCap = 100;
// Events read per node, column widths per subform, occurrences per node.
inline constexpr std::size_t kMaxEvents = 64;
inline constexpr std::size_t kMaxColumnWidths = 256;
inline constexpr std::int64_t kMaxOccur = 1000;
// Columns one node may span.
inline constexpr std::uint32_t kMaxColSpan = 64;
// Page sizes in points (200 inches a side at most).
inline constexpr double kMaxPageSide = 14400;
// Any length read from a template, in points.
inline constexpr double kMaxLength = 100000;

// Index of a step in a SOM name.
inline constexpr std::uint64_t kMaxSomIndex = 100'000;
// Index of a data node an edit may create: each step creates at most this
// many siblings.
inline constexpr std::uint64_t kMaxDataIndex = 9999;
// Values of a multi-valued field joined into one text.
inline constexpr std::size_t kMaxJoinedValues = 1000;

// Write-back: steps of a path that creates data nodes, the index of a
// created node, and the nodes one group of edits may create.
inline constexpr std::size_t kMaxNewPathSteps = 64;
inline constexpr std::uint64_t kMaxNewIndex = 10000;
inline constexpr std::size_t kMaxNewNodes = 20000;
// Field names one warning lists before ", …"; warnings after which no new
// one naming fields is started.
inline constexpr std::size_t kWarningNames = 4;
inline constexpr std::size_t kMaxNamingWarnings = 20;
// Instances a script's instance count writes.
inline constexpr std::uint64_t kMaxWrittenInstances = 10000;

// The AcroForm field tree walked for SOM paths: levels, entries of the
// map, and field dictionaries visited (each at most once).
inline constexpr int kMaxFieldDepth = 64;
inline constexpr std::size_t kMaxSomEntries = 100'000;
inline constexpr std::size_t kMaxFieldVisits = 1'000'000;

// Entries of one stored override map (presence or access).
inline constexpr std::size_t kMaxOverrides = 10'000;
// Objects and scripts one script model holds.
inline constexpr std::uint64_t kMaxScriptObjects = 200'000;
inline constexpr std::size_t kMaxScripts = 20'000;

}  // namespace vl::xfa
