// The combine list's columns: their display order and, once the user has
// resized one, their widths; the titles, the narrowest each may be, the
// widths they start at, and their form in the settings record.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vl::desktop::combine_ui {

enum class SortKey { Name, Pages, Size, Modified, Warnings };
inline constexpr std::size_t kColumnCount = 5;
inline constexpr float kMaxColumnWidth = 4000;

// "name", "pages", "size", "modified", "warnings".
std::string_view column_key(SortKey key);
std::optional<SortKey> column_from_key(std::string_view key);
float min_width(SortKey key);
// "File name", "Pages", "Size", "Modified", "Warnings" (untranslated).
std::string_view column_title(SortKey key);
// A stored width held between the column's minimum and kMaxColumnWidth.
float column_width(SortKey key, float width);

struct CombineColumns {
  std::array<SortKey, kColumnCount> order{SortKey::Name, SortKey::Pages, SortKey::Size, SortKey::Modified,
                                          SortKey::Warnings};
  // One per column, indexed by the key (not by where it shows), so moving
  // a column keeps its width; none until a column is resized.
  std::optional<std::array<float, kColumnCount>> widths;
  bool operator==(const CombineColumns&) const = default;
};

// As the settings record stores them: the display order by column key and,
// once one was resized, the widths by column ({"order": ["name", …],
// "widths": [300.5, …] or null}).
nlohmann::json columns_json(const CombineColumns& columns);
// The default order for a malformed order, no widths for malformed widths;
// the defaults for anything but an object (a record without the member).
CombineColumns read_columns(const nlohmann::json& value);

// The widths by key: the stored ones, or those fitted to the room the
// columns have (the name and warnings share what the fixed three leave).
std::array<float, kColumnCount> widths_for(const CombineColumns& columns, float available);
// Whether a width the table reports differs from the stored one enough to
// be stored (more than half a point).
bool width_changed(float stored, float shown);

// A Windows file time (100 ns since 1601-01-01 UTC) as Unix seconds.
std::int64_t unix_seconds(std::uint64_t file_time);
// The other way: a time in seconds since 1970 as a Windows file time.
std::uint64_t file_time(std::int64_t unix_seconds);
// The Modified column's text: relative_time of the file time against now
// (Unix seconds), and its tooltip "YYYY-MM-DD HH:MM UTC".
std::string modified_text(std::uint64_t file_time, std::int64_t now);
std::string format_utc(std::uint64_t file_time);

}  // namespace vl::desktop::combine_ui
