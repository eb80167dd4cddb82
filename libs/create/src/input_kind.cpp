/*
 * Decides what kind of input a file is, by content first and by name last. input_kind tries the
 * PDF marker, then the image signatures, then the text suffixes, and returns nothing when none
 * fits.
 */
#include <algorithm>
#include <cstring>

#include "base/ascii.hpp"
#include "create/text.hpp"

namespace vl::create {

namespace {

bool starts_with(base::ByteSpan bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool ends_with_ignoring_case(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return base::equals_ignoring_ascii_case(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

bool looks_like_image(base::ByteSpan bytes) {
  using namespace std::string_view_literals;
  // The sv literals keep the zero bytes inside the signatures; a plain C string would end at the
  // first one.
  if (starts_with(bytes, "\xFF\xD8"sv) || starts_with(bytes, "\x89PNG\r\n\x1A\n"sv) || starts_with(bytes, "II*\0"sv) ||
      starts_with(bytes, "MM\0*"sv) || starts_with(bytes, "GIF8"sv) ||
      starts_with(bytes, "\0\0\0\x0CjP  \r\n\x87\n"sv) || starts_with(bytes, "\xFF\x4F\xFF\x51"sv))
    return true;
  // Ordinary text can start with "BM", so the header size at offset 14 must also be a known one.
  // The bytes 28 00 00 00 give 40.
  if (!starts_with(bytes, "BM"sv) || bytes.size() < 18) return false;
  std::uint32_t header = bytes[14] | bytes[15] << 8 | bytes[16] << 16 | std::uint32_t{bytes[17]} << 24;
  return header == 12 || header == 40 || header == 52 || header == 56 || header == 108 || header == 124;
}

std::optional<InputKind> input_kind(std::string_view name, base::ByteSpan bytes) {
  // The marker may follow other bytes, as long as it lies within the first 1024.
  std::string_view head = base::as_chars(bytes.first(std::min<std::size_t>(bytes.size(), 1024)));
  if (head.find("%PDF-") != std::string_view::npos) return InputKind::Pdf;
  if (looks_like_image(bytes)) return InputKind::Image;
  if (ends_with_ignoring_case(name, ".txt") || ends_with_ignoring_case(name, ".text")) return InputKind::Text;
  return std::nullopt;
}

}  // namespace vl::create
