// Runs the built vellarin-cli as users do, without a shell, on files kept
// in a scratch folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testkit/peer_tool.hpp"
#include "testkit/process_result.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::cli::test {

// The path of a file in the folder, as text.
inline std::string path_in(const testkit::ScratchDir& folder, std::string_view name) {
  return (folder / name).string();
}

// Writes the bytes as that file and returns its path.
inline std::string write_in(const testkit::ScratchDir& folder, std::string_view name, base::ByteSpan bytes) {
  testkit::write_file(folder / name, bytes);
  return path_in(folder, name);
}
inline std::string write_in(const testkit::ScratchDir& folder, std::string_view name, std::string_view text) {
  return write_in(folder, name, base::as_bytes(text));
}

inline testkit::ProcessResult run_cli(std::vector<std::string> args, unsigned seconds = 120,
                                      std::vector<std::string> environment = {}) {
  args.insert(args.begin(), VL_CLI_PROGRAM);
  return testkit::run_tool(args, {.seconds = seconds, .environment = std::move(environment)});
}

// The names in the folder, sorted, only those that end with the suffix when
// one is given, so that a test sees a file a write left behind.
inline std::vector<std::string> names_in(const std::filesystem::path& folder, std::string_view suffix = {}) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(suffix)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The same, standard input read from the file.
inline testkit::ProcessResult run_cli_reading(std::vector<std::string> args, std::string input_file) {
  args.insert(args.begin(), VL_CLI_PROGRAM);
  return testkit::run_tool(args, {.input_file = std::move(input_file)});
}

}  // namespace vl::cli::test
