// Bounds on the work one import or export may do, whatever the input holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::xfdf {

// Objects copied for one comment (FDF import and export): a few hundred in
// real files; a web of references could otherwise copy without end.
inline constexpr std::size_t kMaxCopyNodes = 100'000;
// Levels of nesting a copied comment keeps; deeper values become null.
inline constexpr int kMaxCopyDepth = 16;
// Comments one import adds; a file with more is refused, so that none are
// lost without a word.
inline constexpr std::size_t kMaxComments = 100'000;
// Field values one file may carry; a file with more is refused.
inline constexpr std::size_t kMaxFieldEntries = 100'000;
// Levels of an FDF field tree that are read (0 to 32).
inline constexpr int kMaxFdfFieldDepth = 32;
// Element nesting an XML file may have (libxml2's own default).
inline constexpr int kMaxXmlDepth = 256;
// Size of an XML or text file that is parsed at all.
inline constexpr std::uint64_t kMaxDataMiB = 64;
// Bytes searched for "%PDF-" when telling a PDF from a data file.
inline constexpr std::size_t kPdfHeaderSearch = 1024;

}  // namespace vl::xfdf
