/*
 * Checks the entry table at the head of a Tesseract model file without reading the models
 * themselves. The header is read once into a fixed buffer, the byte order is settled by the count,
 * and each offset is tested against the table's end, the file's size and the offset before it. The
 * required entries are looked up last, when their lengths can be taken from offsets known to be in
 * order.
 */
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
    // Bytes are taken most significant first: 12 00 00 00 in hex, read as little-endian, starts at
    // at[3] and gives 18.
    const std::size_t byte = big_endian ? i : sizeof(T) - 1 - i;
    value = (value << 8) | at[byte];
  }
  return static_cast<T>(value);
}

}  // namespace

base::Status<Error> check_model_file(const std::filesystem::path& path, std::span<const std::int32_t> required) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused(path, std::strerror(errno));
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return refused(path, ec.message());
  std::array<std::uint8_t, 4 + 8 * kMaxModelEntries> header{};
  // A file shorter than the buffer sets the stream's fail state, which is no error here: gcount
  // tells what arrived.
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
  // With 18 entries the table ends at 4 + 8 × 18 = 148, the lowest offset an entry may have.
  const std::uint64_t table_end = 4 + 8 * static_cast<std::uint64_t>(count);
  if (got < table_end || size < table_end) return refused(path, "the file is truncated");
  std::array<std::int64_t, kMaxModelEntries> offsets{};
  std::int64_t last = -1;
  bool any = false;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto offset = read_int<std::int64_t>(header.data() + 4 + 8 * i, swapped);
    offsets[static_cast<std::size_t>(i)] = offset;
    if (offset == -1) continue;
    // The signed test comes first, so a negative offset never reaches the unsigned cast.
    if (offset < static_cast<std::int64_t>(table_end) || static_cast<std::uintmax_t>(offset) > size) {
      return refused(path, "the file is truncated or damaged");
    }
    // Equal offsets pass: they mean an empty entry, which is refused below only if it is required.
    if (offset < last) return refused(path, "the file is damaged");
    last = offset;
    any = true;
  }
  if (!any) return refused(path, "the file holds no model");
  for (const std::int32_t entry : required) {
    const std::int64_t start = entry < count ? offsets[static_cast<std::size_t>(entry)] : -1;
    // An entry runs to the next one present, the last to the end of the file.
    std::int64_t end = static_cast<std::int64_t>(size);
    for (std::int32_t next = entry + 1; next < count; ++next) {
      if (offsets[static_cast<std::size_t>(next)] != -1) {
        end = offsets[static_cast<std::size_t>(next)];
        break;
      }
    }
    if (start == -1 || end <= start) return refused(path, "the file lacks part of the model");
  }
  return base::Unit{};
}

}  // namespace vl::ocr::detail
