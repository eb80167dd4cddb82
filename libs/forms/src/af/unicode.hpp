// The Unicode character classes the AF readers test: the letters and
// digits that masks take, that date tokens are made of and that may not
// stand before a recognised call.
#pragma once

namespace vl::forms::af {

// Alphabetic, or a number of category Nd, Nl or No.
bool is_alphanumeric(char32_t c);
bool is_alphabetic(char32_t c);

}  // namespace vl::forms::af
