#include "desktop/models/combine_columns.hpp"

namespace vl::desktop::combine_ui {
namespace {

struct Column {
  SortKey key;
  std::string_view name;
  float min_width;
};
constexpr Column kColumns[] = {
    {SortKey::Name, "name", 120},        {SortKey::Pages, "pages", 110},       {SortKey::Size, "size", 60},
    {SortKey::Modified, "modified", 80}, {SortKey::Warnings, "warnings", 100},
};

}  // namespace

std::string_view column_key(SortKey key) { return kColumns[static_cast<std::size_t>(key)].name; }

std::optional<SortKey> column_from_key(std::string_view key) {
  for (const Column& column : kColumns) {
    if (column.name == key) return column.key;
  }
  return std::nullopt;
}

float min_width(SortKey key) { return kColumns[static_cast<std::size_t>(key)].min_width; }

}  // namespace vl::desktop::combine_ui
