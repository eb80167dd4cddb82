// The combine list's columns: their display order and, once the user has
// resized one, their widths.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vl::desktop::combine_ui {

enum class SortKey { Name, Pages, Size, Modified, Warnings };
inline constexpr std::size_t kColumnCount = 5;
inline constexpr float kMaxColumnWidth = 4000;

// "name", "pages", "size", "modified", "warnings".
std::string_view column_key(SortKey key);
std::optional<SortKey> column_from_key(std::string_view key);
float min_width(SortKey key);

struct CombineColumns {
  std::array<SortKey, kColumnCount> order{SortKey::Name, SortKey::Pages, SortKey::Size, SortKey::Modified,
                                          SortKey::Warnings};
  // In display order; none until a column is resized.
  std::optional<std::array<float, kColumnCount>> widths;
  bool operator==(const CombineColumns&) const = default;
};

}  // namespace vl::desktop::combine_ui
