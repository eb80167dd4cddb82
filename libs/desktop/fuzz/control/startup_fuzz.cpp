// What reaches the program from outside as it starts, from one input split
// at NUL bytes: a recovery description (read alone and as a copy left in
// a recovery folder, whose scan must offer only copies it can read), a
// single-instance hand-off line, then the command line's arguments, whose
// file:// URLs become paths and whose setting overrides are applied to a
// headless app. Descriptions and hand-off lines must be written out and
// read back to what was read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.hpp"
#include "desktop/core/app.hpp"
#include "desktop/recovery.hpp"
#include "desktop/start/single_instance.hpp"
#include "desktop/start/start_args.hpp"
#include "desktop/units/units.hpp"
#include "fuzz/checks.hpp"
#include "scratch_home.hpp"

namespace {

using namespace vl;
namespace fs = std::filesystem;

using vl::fuzz::check;
using vl::fuzz::write_file;

// A key usable as a file name in the folder.
bool plain_name(std::string_view key) {
  return !key.empty() && key != "." && key != ".." && key.find('/') == std::string_view::npos &&
         key.find('\0') == std::string_view::npos && key.size() < 200;
}

void recover(const fs::path& folder, std::string_view description) {
  const auto meta = desktop::parse_recovery_meta(description);
  if (meta) check(desktop::parse_recovery_meta(desktop::recovery_meta_json(*meta)) == meta);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  const std::string key = meta && plain_name(meta->key) ? meta->key : "1700000000-999999-1";
  write_file(folder / (key + ".json"), description);
  write_file(folder / (key + ".pdf"), "%PDF-1.4\n%%EOF\n");
  write_file(folder / "999999.lock", "");
  const desktop::RecoveryFolder recovery(folder, ::getpid());
  for (const desktop::RecoveryMeta& found : recovery.scan()) {
    check(found.key == key);
    check(recovery.read_copy(found.key).ok());
    recovery.remove_copy(found.key);
  }
}

void hand_off(const std::string& line) {
  const auto paths = desktop::parse_open_request(line);
  if (paths) check(desktop::parse_open_request(desktop::open_request_line(*paths)) == paths);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const desktop::fuzz::ScratchHome home;
  static desktop::App app{desktop::register_units};
  std::vector<std::string> parts;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (true) {
    const std::size_t end = input.find('\0');
    parts.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  recover(home.path() / "Recovery", parts[0]);
  if (parts.size() < 2) return 0;
  hand_off(parts[1]);
  const std::vector<std::string> args(parts.begin() + 2, parts.end());
  const desktop::StartArgs start = desktop::parse_start_args(args);
  for (const std::string& arg : args) {
    (void)desktop::file_argument_path(arg);
    (void)desktop::parse_renderer(arg);
  }
  for (const auto& [name, value] : start.overrides) (void)app.apply_setting_override(name, value);
  return 0;
}
