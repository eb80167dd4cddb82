/*
 * Holds the table of list columns and what the list needs to show them: widths, time texts, and
 * saving and loading the layout. The key, title and minimum width lookups index kColumns by the
 * numeric value of SortKey, and width arrays follow the same order, whatever order the columns are
 * shown in. columns_json and read_columns are a pair: the names written by one are those the other
 * looks up. Times are 100 ns counts from 1601 and pass through unix_seconds before they are shown.
 */
#include "desktop/models/combine_columns.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "core/settings_members.hpp"
#include "desktop/models/relative_time.hpp"

namespace vl::desktop::combine_ui {
namespace {

struct Column {
  SortKey key;
  std::string_view name;
  std::string_view title;
  float min_width;
};
// The rows must stand in the order of the SortKey values, since the lookups use the key as an
// index.
constexpr Column kColumns[] = {
    {SortKey::Name, "name", "File name", 120},
    {SortKey::Pages, "pages", "Pages", 110},
    {SortKey::Size, "size", "Size", 60},
    {SortKey::Modified, "modified", "Modified", 80},
    {SortKey::Warnings, "warnings", "Warnings", 100},
};
// The defaults of the pages, size and modified columns, and the least the
// name and warnings columns share.
constexpr float kPagesWidth = 170, kSizeWidth = 84, kModifiedWidth = 110, kLeastShared = 260;

}  // namespace

std::string_view column_key(SortKey key) { return kColumns[static_cast<std::size_t>(key)].name; }

// A search by name, so unknown text gives no key instead of a wrong column.
std::optional<SortKey> column_from_key(std::string_view key) {
  for (const Column& column : kColumns) {
    if (column.name == key) return column.key;
  }
  return std::nullopt;
}

float min_width(SortKey key) { return kColumns[static_cast<std::size_t>(key)].min_width; }

std::string_view column_title(SortKey key) { return kColumns[static_cast<std::size_t>(key)].title; }

// std::clamp needs kMaxColumnWidth to be at least the largest minimum in kColumns.
float column_width(SortKey key, float width) { return std::clamp(width, min_width(key), kMaxColumnWidth); }

// Widths set by hand win. Otherwise three columns get fixed widths and the name and warnings
// columns split the rest 55 to 45: 900 leaves 900 - 364 = 536, so about 295 and 241. In a narrow
// list the minimums apply and the sum can exceed available.
std::array<float, kColumnCount> widths_for(const CombineColumns& columns, float available) {
  if (columns.widths) return *columns.widths;
  const float shared = std::max(available - (kPagesWidth + kSizeWidth + kModifiedWidth), kLeastShared);
  return {std::max(shared * 0.55f, 140.0f), kPagesWidth, kSizeWidth, kModifiedWidth, std::max(shared * 0.45f, 120.0f)};
}

// Differences up to half a unit are taken as rounding and not as a new width.
bool width_changed(float stored, float shown) { return std::abs(stored - shown) > 0.5f; }

// 1601-01-01 to 1970-01-01 in 100 ns steps.
constexpr std::int64_t kEpochShift = 116444736000000000;

// Whole seconds only, so converting to seconds and back drops the fraction.
std::int64_t unix_seconds(std::uint64_t file_time) {
  return (static_cast<std::int64_t>(file_time) - kEpochShift) / 10000000;
}

std::uint64_t file_time(std::int64_t unix_seconds) {
  // Times before 1601 would be negative and wrap to huge unsigned values, so they become 0.
  return static_cast<std::uint64_t>(std::max<std::int64_t>(unix_seconds * 10000000 + kEpochShift, 0));
}

std::string modified_text(std::uint64_t file_time, std::int64_t now) {
  return relative_time(unix_seconds(file_time), now);
}

std::string format_utc(std::uint64_t file_time) {
  using namespace std::chrono;
  const sys_seconds at{seconds(unix_seconds(file_time))};
  // floor rounds towards earlier days, so one second before 1970 falls on 1969-12-31 at 23:59;
  // plain truncation would give 1970-01-01 and a negative time.
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
  return text;
}

using Json = nlohmann::json;

// The order is stored as names, so saved layouts don't depend on the numeric values of SortKey.
// Widths that were never set are stored as null.
Json columns_json(const CombineColumns& columns) {
  Json order = Json::array();
  for (const SortKey key : columns.order) order.push_back(column_key(key));
  Json widths = nullptr;
  if (columns.widths) {
    widths = Json::array();
    for (const float width : *columns.widths) widths.push_back(stored::float_json(width));
  }
  return Json{{"order", std::move(order)}, {"widths", std::move(widths)}};
}

// Takes what is usable and leaves the rest at its default. The order and the widths are judged
// apart, so bad widths don't discard a good order.
CombineColumns read_columns(const Json& value) {
  CombineColumns columns;
  if (!value.is_object()) return columns;
  if (const auto order = value.find("order");
      order != value.end() && order->is_array() && order->size() == kColumnCount) {
    std::array<SortKey, kColumnCount> keys{};
    bool seen[kColumnCount] = {};
    bool valid = true;
    for (std::size_t i = 0; i < kColumnCount && valid; ++i) {
      const std::optional<SortKey> key =
          (*order)[i].is_string() ? column_from_key((*order)[i].get<std::string>()) : std::nullopt;
      // Each column must appear once: with the length already checked, known names without a
      // repeat make a full permutation. A repeat would show one column twice and lose another.
      valid = key && !seen[static_cast<std::size_t>(*key)];
      if (valid) {
        seen[static_cast<std::size_t>(*key)] = true;
        keys[i] = *key;
      }
    }
    if (valid) columns.order = keys;
  }
  if (const auto widths = value.find("widths");
      widths != value.end() && widths->is_array() && widths->size() == kColumnCount) {
    std::array<float, kColumnCount> read{};
    for (std::size_t i = 0; i < kColumnCount; ++i) {
      const std::optional<float> width = stored::finite_float((*widths)[i]);
      if (!width) return columns;
      // Position i is the column with SortKey value i, not the column shown in place i. Stored
      // widths are held to the present limits.
      read[i] = column_width(static_cast<SortKey>(i), *width);
    }
    columns.widths = read;
  }
  return columns;
}

}  // namespace vl::desktop::combine_ui
