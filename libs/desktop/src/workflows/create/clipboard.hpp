// What the system clipboard holds, for a new document: its image as a PNG
// file, else its text. GLFW hands over text only, so the image comes from
// xclip, run with an argument list (never through a shell) and read up to
// kMaxClipboardBytes, when the clipboard's owner lists a PNG among its
// formats; without xclip only the text is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop::create_ui {

// The most a clipboard image may take as a file (16 MiB).
inline constexpr std::size_t kMaxClipboardBytes = std::size_t{16} << 20;
inline constexpr const char* kMalformedImage = "the clipboard image is empty or malformed";

struct ClipboardImage {
  std::uint32_t width = 0;  // pixels
  std::uint32_t height = 0;
  engine::FileBytes png;
};
struct ClipboardText {
  std::string text;
};
using ClipboardContent = std::variant<ClipboardImage, ClipboardText>;

// What reading the clipboard found: the content (none when it holds
// neither), why an image on it could not be taken, and whether images
// could not be looked for at all (no xclip).
struct ClipboardRead {
  std::optional<ClipboardContent> content;
  std::optional<std::string> image_error;
  bool images_unavailable = false;
};

// The PNG file's size from its header, checked before anything is copied
// or decoded: kMalformedImage for a file that is no PNG, an empty image,
// or one whose width × height (in 64 bits) passes the engine's limit on an
// image's pixels or whose RGBA samples could not be counted.
base::Result<ClipboardImage, std::string> clipboard_png(std::string bytes);

// The image when xclip gives one, else the text the window's clipboard
// holds (empty text counts as none).
ClipboardRead read_clipboard(std::string_view text);

}  // namespace vl::desktop::create_ui
