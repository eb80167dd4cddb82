#pragma once

#include <string>
#include <string_view>

namespace vl::edit::text {

// The Latin ligatures U+FB00 to U+FB06 spelled out as their letters ("ﬁ"
// becomes "fi"), everything else as it is: the standard fonts' encoding
// has no ligatures, and a paragraph of a typeset paper holds many.
std::string spell_out_ligatures(std::string_view text);

}  // namespace vl::edit::text
