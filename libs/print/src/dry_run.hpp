// The sheets of a print-ready PDF: how many there are, and drawn with our
// own renderer to PNG files for a trial run that prints nothing.
#pragma once

#include <cstddef>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "print/error.hpp"
#include "print/settings.hpp"

namespace vl::print::detail {

// How many sheets there are and the first one's size in points, as shown
// (its rotation applied). The file layer's error for a file that does not
// load; Spool "the print-ready PDF has no pages" for one without pages.
struct Sheets {
  std::size_t count = 0;
  Paper first;
};
base::Result<Sheets, Error> count_sheets(base::ByteSpan pdf);

// Each sheet fitted into 7.5 × 10 inches at 150 dpi as "sheet-{i}.png" in
// a new owner-only folder of the temporary folder; "rendered {n} sheet(s)".
base::Result<std::string, Error> render_sheets(base::ByteSpan pdf);

}  // namespace vl::print::detail
