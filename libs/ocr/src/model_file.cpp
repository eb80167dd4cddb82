#include "model_file.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "ocr/limits.hpp"

namespace vl::ocr::detail {

namespace {

base::Status<Error> refused(const std::filesystem::path& path, std::string message) {
  return base::err(Error{Error::Load{path.string(), std::move(message)}});
}

// A little-endian integer of that width, or a big-endian one.
template <typename T>
T read_int(const std::uint8_t* at, bool big_endian) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    const std::size_t byte = big_endian ? i : sizeof(T) - 1 - i;
    value = (value << 8) | at[byte];
  }
  return static_cast<T>(value);
}

}  // namespace

base::Status<Error> check_model_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused(path, std::strerror(errno));
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return refused(path, ec.message());
  std::array<std::uint8_t, 4 + 8 * kMaxModelEntries> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got < 4) return refused(path, "the file is too short to be a model");
  // Tesseract writes the count in the machine's byte order and reads a
  // swapped one back.
  bool swapped = false;
  auto count = read_int<std::int32_t>(header.data(), false);
  if (count < 1 || count > kMaxModelEntries) {
    swapped = true;
    count = read_int<std::int32_t>(header.data(), true);
  }
  if (count < 1 || count > kMaxModelEntries) return refused(path, "not a Tesseract model file");
  const std::uint64_t table_end = 4 + 8 * static_cast<std::uint64_t>(count);
  if (got < table_end || size < table_end) return refused(path, "the file is truncated");
  std::int64_t last = -1;
  bool any = false;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto offset = read_int<std::int64_t>(header.data() + 4 + 8 * i, swapped);
    if (offset == -1) continue;
    if (offset < static_cast<std::int64_t>(table_end) || static_cast<std::uintmax_t>(offset) > size) {
      return refused(path, "the file is truncated or damaged");
    }
    if (offset < last) return refused(path, "the file is damaged");
    last = offset;
    any = true;
  }
  if (!any) return refused(path, "the file holds no model");
  return base::Unit{};
}

}  // namespace vl::ocr::detail
