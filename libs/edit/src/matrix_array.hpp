// Matrices as the page editor's records hold them (six numbers) and as the
// content layer computes with them.
#pragma once

#include <array>

#include "content/matrix.hpp"

namespace vl::edit::detail {

inline std::array<double, 6> to_array(const content::Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
inline content::Matrix to_matrix(const std::array<double, 6>& m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

}  // namespace vl::edit::detail
