// The PDF/A and PDF/UA claims of an XMP packet.
#pragma once

#include <cstdint>
#include <optional>

#include "preflight/finding.hpp"
#include "preflight/level.hpp"
#include "preflight/xmp.hpp"

namespace vl::preflight::detail {

// pdfaid:part and pdfaid:conformance, none without a part that reads as a
// decimal number of at most 255.
std::optional<PdfaId> declared_pdfa(const xmp::Properties& properties);
std::optional<std::uint8_t> declared_pdfua(const xmp::Properties& properties);

// Whether the packet claims level's part with conformance B, or with the
// stricter A or U, which include B's rules.
bool identifies(const xmp::Properties& properties, PdfaLevel level);

// What a new packet for level keeps of the old one's claims.
xmp::Claims kept_claims(const xmp::Properties& properties, PdfaLevel level);

}  // namespace vl::preflight::detail
