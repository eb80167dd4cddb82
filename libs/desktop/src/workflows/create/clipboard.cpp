#include "clipboard.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>

#include "create/limits.hpp"
#include "platform/child_output.hpp"

namespace vl::desktop::create_ui {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the header chunk's length, type, width and height.
constexpr std::size_t kHeaderEnd = 24;
// xclip answers at once from the owner of the clipboard; a stuck owner
// must not hold the window.
constexpr std::chrono::seconds kXclipTime{5};
// More than any owner's list of formats.
constexpr std::size_t kMaxTargetsBytes = 64 * 1024;

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Whether an executable of that name is on PATH: a missing program and one
// that answered too much look alike once it ran.
bool on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return true;
    }
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// Whether the clipboard's owner lists a PNG among what it offers. It is
// asked first: an owner that answers every request with its data (xclip
// itself, holding text) would hand its text over as a picture.
bool offers_png() {
  const std::optional<platform::ChildOutput> targets = platform::run_for_output(
      {"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, kMaxTargetsBytes, kXclipTime);
  if (!targets || targets->exit_status != 0) return false;
  // One format a line.
  std::string listed = "\n" + targets->out + "\n";
  std::erase(listed, '\r');
  return listed.find("\nimage/png\n") != std::string::npos;
}

}  // namespace

base::Result<ClipboardImage, std::string> clipboard_png(std::string bytes) {
  if (bytes.size() < kHeaderEnd ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin(),
                  [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }) ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return base::err(std::string(kMalformedImage));
  }
  const std::uint64_t width = big_endian(bytes, 16), height = big_endian(bytes, 20);
  if (width == 0 || height == 0) return base::err(std::string(kMalformedImage));
  // Each side is below 2^32, so the product fits; the samples are counted
  // only for a size within the limit.
  const std::uint64_t pixels = width * height;
  if (pixels > create::kMaxImagePixels || pixels > std::numeric_limits<std::uint64_t>::max() / 4) {
    return base::err(std::string(kMalformedImage));
  }
  return ClipboardImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                        std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(bytes.begin(), bytes.end()))};
}

ClipboardRead read_clipboard(std::string_view text) {
  ClipboardRead read;
  if (!on_path("xclip")) {
    read.images_unavailable = true;
  } else if (offers_png()) {
    const std::optional<platform::ChildOutput> answer = platform::run_for_output(
        {"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, kMaxClipboardBytes, kXclipTime);
    if (!answer) {
      read.image_error = "the clipboard image is larger than 16 MiB or could not be read";
    } else if (answer->exit_status == 0 && !answer->out.empty()) {
      auto image = clipboard_png(std::move(answer->out));
      if (image.ok()) {
        read.content = std::move(image).value();
        return read;
      }
      read.image_error = image.error();
    }
    // A failed xclip: the clipboard holds no PNG.
  }
  if (read.image_error) return read;
  if (!text.empty()) read.content = ClipboardText{std::string(text)};
  return read;
}

}  // namespace vl::desktop::create_ui
