// What the desktop's programs print, read from arbitrary bytes: the file
// dialog's chosen paths and the two answers of the theme query. No crash,
// overflow or hang; every path read is a non-empty part of one line of
// the answer, and a theme answer reads the same with a line break after it
// as gsettings prints one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/desktop_theme.hpp"
#include "platform/file_dialog_answer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::platform;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);

  std::size_t characters = 0;
  for (const std::filesystem::path& path : file_dialog::chosen_paths(answer)) {
    const std::string& text = path.native();
    if (text.empty() || text.find('\n') != std::string::npos || answer.find(text) == std::string_view::npos)
      std::abort();
    characters += text.size() + 1;
  }
  if (characters > size + 1) std::abort();

  const desktop_theme::Preference scheme = desktop_theme::from_color_scheme(answer);
  if (desktop_theme::from_color_scheme(std::string(answer) + "\n") != scheme) std::abort();
  (void)desktop_theme::from_portal_answer(answer);
  return 0;
}
