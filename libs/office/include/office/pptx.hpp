// The presentation export: one slide per page, the slide the first page's
// size (kept within what PowerPoint opens: 72 to 4,032 points a side),
// every page scaled to fit; each picture at its place and each text line a
// text box of its own with its size, colour, boldness and italics.
#pragma once

#include <span>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "office/page.hpp"

namespace vl::office {

// A slide side in points: p:sldSz takes 914,400 to 51,206,400 EMU.
inline constexpr double kMinSlidePoints = 72;
inline constexpr double kMaxSlidePoints = 4032;

// The package's bytes; only the ZIP writer's refusals fail it.
base::Result<base::ByteVec, std::string> to_pptx(std::span<const Page> pages);

}  // namespace vl::office
