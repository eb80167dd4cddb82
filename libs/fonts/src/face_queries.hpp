// The face selection rules over any table, so that they can be checked on
// tables other than the program's own.
#pragma once

#include <span>
#include <vector>

#include "fonts/script_faces.hpp"

namespace vl::fonts::detail {

std::vector<const Face*> cjk_faces(std::span<const Face> table, bool prefer_simplified_chinese);
std::vector<const Face*> faces_listing(std::span<const Face> table, std::string_view script);
std::vector<const Face*> japanese_faces(std::span<const Face> table);
std::vector<const Face*> japanese_fallback(std::span<const Face> table, bool serif, bool bold);

}  // namespace vl::fonts::detail
