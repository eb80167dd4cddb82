// The text a page's content shows inside each marked-content sequence with
// an MCID, read with the page's fonts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cos/document.hpp"

namespace vl::a11y::detail {

// MCID to text: strings decoded with the current font, a space for each
// line move and for a TJ gap wider than 200 thousandths; the innermost
// sequence with an MCID takes the text; each MCID's text stops growing at
// 1,024 bytes.
std::map<std::int64_t, std::string> text_by_mcid(const cos::Document& document, const cos::Dictionary& page);

}  // namespace vl::a11y::detail
