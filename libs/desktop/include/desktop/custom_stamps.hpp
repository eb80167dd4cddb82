// A stamp the user made from a picture or a PDF page, the one being made
// while the Create Custom Stamp dialog is open, and the rules both follow:
// the size of one stamp and of all of them, their categories, and the
// base64 form their bytes are stored in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop {

struct CustomStamp {
  std::string category;
  std::string name;
  std::string file;        // the source file's name
  std::uint64_t page = 0;  // the page used when the source is a PDF
  engine::FileBytes data;  // the source file's bytes
};

namespace stamps_ui {

// One stamp's file; a file of exactly this size is accepted.
inline constexpr std::uint64_t kMaxStampBytes = 4ull << 20;
// All stamps together: the settings record holds every byte as base64 and
// is rewritten on every periodic save.
inline constexpr std::uint64_t kMaxStampTotal = 32ull << 20;

// The stamp being made: the chosen file's name and bytes, and the category
// and name as typed in the dialog.
struct PendingStamp {
  std::string file;
  std::string category;
  std::string name;
  engine::FileBytes data;
};

std::string encode_stamp_data(const engine::FileBytes& data);
// The decoder's message when the text is not padded standard base64.
base::Result<engine::FileBytes, std::string> decode_stamp_data(std::string_view text);

// Every stamp's category once, in ascending byte order.
std::vector<std::string> categories(const std::vector<CustomStamp>& stamps);
// The decoded bytes of all stamps.
std::uint64_t total_bytes(const std::vector<CustomStamp>& stamps);

// Why a file of that size can't become a new stamp, as the notice: over
// kMaxStampBytes, or no room left under kMaxStampTotal; none when it can.
std::optional<std::string> refusal(std::string_view file, std::uint64_t size, const std::vector<CustomStamp>& stamps);

// The pending stamp for a chosen file: its name up to the last "." and the
// category of the newest stamp ("My stamps" for the first).
PendingStamp prepare(std::string file, engine::FileBytes data, const std::vector<CustomStamp>& stamps);
// Whether the dialog may create it: category and name not blank.
bool can_create(const PendingStamp& pending);
// The stamp made of it, category and name trimmed, page 0; leaves an
// empty pending stamp behind.
CustomStamp take(PendingStamp& pending);

}  // namespace stamps_ui
}  // namespace vl::desktop
