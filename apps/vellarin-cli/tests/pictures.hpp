// Pictures read back in tests: our PAM files and the peers' PPM files, both
// as RGB on white, and how far two of them are apart.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vl::cli::test {

struct Rgb {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;  // three a pixel
};

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PAM of premultiplied RGBA (what render writes), flattened onto white.
inline Rgb read_pam(const std::string& path) {
  const std::string data = read_all(path);
  Rgb out;
  const std::size_t end = data.find("ENDHDR\n");
  if (end == std::string::npos) return out;
  std::istringstream header(data.substr(0, end));
  for (std::string key; header >> key;) {
    if (key == "WIDTH") header >> out.width;
    if (key == "HEIGHT") header >> out.height;
  }
  for (std::size_t i = end + 7; i + 3 < data.size(); i += 4) {
    const int cover = 255 - static_cast<std::uint8_t>(data[i + 3]);
    for (int c = 0; c < 3; ++c) {
      out.bytes.push_back(static_cast<std::uint8_t>(std::min(255, static_cast<std::uint8_t>(data[i + c]) + cover)));
    }
  }
  return out;
}

// A binary PPM (P6, maxval 255) as pdftoppm and mutool write it.
inline Rgb read_ppm(const std::string& path) {
  const std::string data = read_all(path);
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  Rgb out;
  in >> magic >> out.width >> out.height >> maxval;
  in.get();  // the one white-space byte before the pixels
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  if (magic != "P6" || maxval != 255) return {};
  out.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
  return out;
}

struct Difference {
  double mean = 255;     // mean absolute difference per channel
  double far_share = 1;  // share of channels more than 64 apart
};

inline Difference difference(const Rgb& a, const Rgb& b) {
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size() || a.bytes.empty()) return {};
  std::uint64_t sum = 0;
  std::uint64_t far = 0;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) {
    const int d = std::abs(int(a.bytes[i]) - int(b.bytes[i]));
    sum += static_cast<std::uint64_t>(d);
    far += d > 64 ? 1 : 0;
  }
  return {double(sum) / double(a.bytes.size()), double(far) / double(a.bytes.size())};
}

}  // namespace vl::cli::test
