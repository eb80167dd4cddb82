/*
 * Turns the command line into StartArgs, file arguments into paths and a renderer's name into a
 * choice. Nothing here fails: an unknown option is kept as a settings override, an odd file URL
 * stays as typed, and an unknown renderer gives the default.
 */
#include "desktop/start/start_args.hpp"

#include <algorithm>
#include <cctype>

#include "base/ascii.hpp"
#include "base/digit_value.hpp"
#include "base/utf8.hpp"

namespace vl::desktop {

StartArgs parse_start_args(const std::vector<std::string>& args) {
  StartArgs start;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_next = i + 1 < args.size();
    // Either ends the reading: the program only prints and stops.
    if (arg == "--version" || arg == "--help") {
      (arg == "--version" ? start.version : start.help) = true;
      return start;
    }
    if (arg == "--control") {
      start.control_file = has_next ? std::optional<std::string>(args[++i]) : std::nullopt;
    } else if (arg == "--create-images") {
      start.create_images = true;
    } else if (arg == "--two-paged") {
      start.overrides.emplace_back("layout", "two-up");
    } else if (arg == "--new-window") {
      start.new_window = true;
    } else if (arg.starts_with("--")) {
      // Any other option takes the next argument as its value, whatever that looks like: "--layout
      // single" becomes the pair layout, single. As the last argument it gets an empty value.
      start.overrides.emplace_back(arg.substr(2), has_next ? args[++i] : std::string());
    } else {
      start.files.push_back(file_argument_path(arg));
    }
  }
  return start;
}

std::string file_argument_path(const std::string& argument) {
  constexpr std::string_view kScheme = "file://";
  if (!argument.starts_with(kScheme)) return argument;
  std::string_view rest = std::string_view(argument).substr(kScheme.size());
  if (rest.starts_with("localhost")) rest.remove_prefix(9);
  // Another host's name before the path means the file isn't local, so the argument is left alone.
  if (!rest.starts_with('/')) return argument;
  // In "/C:/a.pdf" the slash before the drive letter belongs to the URL and not to the path.
  if (rest.size() >= 3 && rest[2] == ':') rest.remove_prefix(1);
  std::string decoded;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it is kept
    // as it is.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      const int high = base::hex_digit_value(rest[i + 1]);
      const int low = base::hex_digit_value(rest[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += rest[i];
  }
  return base::utf8::is_valid(decoded) ? decoded : argument;
}

RendererChoice parse_renderer(std::optional<std::string_view> value) {
  if (!value) return RendererChoice::Default;
  std::string_view text = *value;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  const std::string name = base::ascii_lower(text);
  if (name == "vulkan") return RendererChoice::Vulkan;
  if (name == "core") return RendererChoice::Core;
  if (name == "cpu") return RendererChoice::Cpu;
  if (name == "gl" || name == "opengl" || name == "gl30") return RendererChoice::Compatible;
  return RendererChoice::Default;
}

}  // namespace vl::desktop
