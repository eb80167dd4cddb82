// Bounds the printing library keeps whatever its input asks.
#pragma once

#include <cstdint>

namespace vl::print {

// Entries one page range may select: a short text of open ranges repeated
// ("-,-,-...") over a long document would otherwise ask for billions.
inline constexpr std::uint64_t kMaxSelectedPages = 10'000'000;

// Pages one sheet may hold in a grid.
inline constexpr std::uint64_t kMaxPagesPerSheet = 256;
// Sheets one page may be tiled over as a poster.
inline constexpr std::uint64_t kMaxPosterSheets = 1024;
// Sheets one job may have: as many as its pages may be, so that a poster
// of every page of a long document (1024 sheets each) stays as bounded as
// printing them one a sheet.
inline constexpr std::uint64_t kMaxJobSheets = kMaxSelectedPages;
// Decoded content one page may bring to a print job, all its streams
// together: the file layer would allow 1 GiB per stream.
inline constexpr std::uint64_t kMaxPageContentBytes = std::uint64_t{128} << 20;

}  // namespace vl::print
