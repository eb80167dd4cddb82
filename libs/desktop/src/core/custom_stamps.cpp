/*
 * Handles the user's own stamps between picking a file and keeping it: checks its size against the
 * limits, proposes a name and category, and turns the confirmed entry into a stamp. File bytes are
 * shared through a pointer that may be null, and they travel as base64 text when encoded.
 */
#include "desktop/custom_stamps.hpp"

#include <algorithm>
#include <utility>

#include "base/base64.hpp"
#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::stamps_ui {

std::string encode_stamp_data(const engine::FileBytes& data) {
  return data ? base::base64_encode(*data) : std::string();
}

// Bad base64 is an error, not an empty stamp, so the caller can tell the two apart.
base::Result<engine::FileBytes, std::string> decode_stamp_data(std::string_view text) {
  std::optional<base::ByteVec> bytes = base::base64_decode(text);
  if (!bytes) return base::err(std::string("not valid base64"));
  return engine::FileBytes(std::make_shared<const base::ReadOnlyBytes>(std::move(*bytes)));
}

std::vector<std::string> categories(const std::vector<CustomStamp>& stamps) {
  std::vector<std::string> names;
  for (const CustomStamp& stamp : stamps) names.push_back(stamp.category);
  // unique() only drops equal neighbours, so the names have to be sorted first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::uint64_t total_bytes(const std::vector<CustomStamp>& stamps) {
  std::uint64_t total = 0;
  for (const CustomStamp& stamp : stamps) total += stamp.data ? stamp.data->size() : 0;
  return total;
}

std::optional<std::string> refusal(std::string_view file, std::uint64_t size, const std::vector<CustomStamp>& stamps) {
  if (size > kMaxStampBytes) {
    return i18n::fill(i18n::tr("{file} is too large for a stamp (at most {n} MB)"),
                      {{"file", file}, {"n", std::to_string(kMaxStampBytes >> 20)}});
  }
  // The min keeps the unsigned subtraction from wrapping when the kept stamps already exceed the
  // total. With a 32 MB total and 30 MB kept, a 2 MB file still fits.
  if (size > kMaxStampTotal - std::min(kMaxStampTotal, total_bytes(stamps))) {
    return std::string(i18n::tr("There is no room for more custom stamps (at most 32 MB in all)"));
  }
  return std::nullopt;
}

// Cuts at the last dot, so "logo.v2.png" proposes "logo.v2". A file called ".png" proposes an
// empty name, which can_create() turns down.
PendingStamp prepare(std::string file, engine::FileBytes data, const std::vector<CustomStamp>& stamps) {
  const std::size_t dot = file.rfind('.');
  std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  std::string category = stamps.empty() ? std::string(i18n::tr("My stamps")) : stamps.back().category;
  return {std::move(file), std::move(category), std::move(name), std::move(data)};
}

bool can_create(const PendingStamp& pending) {
  return !base::utf8::trim(pending.category).empty() && !base::utf8::trim(pending.name).empty();
}

// Leaves the pending entry empty, so the same stamp isn't taken twice.
CustomStamp take(PendingStamp& pending) {
  PendingStamp taken = std::exchange(pending, PendingStamp{});
  return {std::string(base::utf8::trim(taken.category)), std::string(base::utf8::trim(taken.name)),
          std::move(taken.file), 0, std::move(taken.data)};
}

}  // namespace vl::desktop::stamps_ui
