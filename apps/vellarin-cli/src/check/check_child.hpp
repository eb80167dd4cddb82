// One file checked in a child process of this program (check-one), and the
// JSON result the runner keeps for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace vl::cli::check {

// Runs "{exe} check-one {file} --dpi {dpi}" (with "--edit" when edit is
// set) under the time limit. The
// result is whatever JSON the child printed, or an object of the runner's
// own with "detail", "file" and "status" ("missing" or "not a file",
// without a child, or "harness-error", "crash" or "timeout"). Never fails.
nlohmann::json run_check_child(const std::filesystem::path& exe, const std::filesystem::path& file,
                               const std::string& dpi, bool edit, std::uint64_t seconds);

}  // namespace vl::cli::check
