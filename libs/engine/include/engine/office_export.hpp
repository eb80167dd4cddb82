// A session's pages handed to the office writers, with the limits that keep
// the output usable: at most 1,000 pages, 50,000 images and 256 MiB of
// image data, and for spreadsheets no text longer than a cell holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "engine/session.hpp"

namespace vl::engine::exporting {

enum class OfficeFormat : std::uint8_t { Docx = 0, Html = 1, Rtf = 2, Xlsx = 3, Pptx = 4 };

inline constexpr std::size_t kMaxOfficePages = 1000;
inline constexpr std::size_t kMaxOfficeImages = 50'000;
inline constexpr std::uint64_t kMaxOfficeImageBytes = std::uint64_t{256} << 20;

// The format of a file extension (ASCII case ignored; "htm" is HTML).
std::optional<OfficeFormat> office_format(std::string_view extension);
// "docx", "html", "rtf", "xlsx" or "pptx".
std::string_view office_format_name(OfficeFormat format);

// The document's Title, else its name without one trailing ".pdf".
std::string office_title(const Document& session);
// The file's bytes, or the refusal's message. A step follows each page
// read ("page 3 of 9"); a stop asked before a page fails with "cancelled".
base::Result<base::ByteVec, std::string> export_office(const Document& session, OfficeFormat format,
                                                       const base::Progress& progress = {});

}  // namespace vl::engine::exporting
