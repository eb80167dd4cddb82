// Runs peer programs (qpdf, pdfinfo, pdftotext, ...) as test oracles. The
// arguments go to the program as they are, never through a shell, so file
// names and passwords need no quoting.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "testkit/process_result.hpp"
#include "testkit/time_limit.hpp"

namespace vl::testkit {

struct ToolOptions {
  unsigned seconds = 60;  // scaled by time_limit_scale() for a program named by path
  // Largest file the program may write, so that a runaway output cannot
  // fill the disk; 0 for no cap.
  std::uint64_t file_size_limit = std::uint64_t{512} << 20;
  // "NAME=value" entries added to (or replacing those of) the environment.
  std::vector<std::string> environment{};
  // Standard input comes from this file; empty for none.
  std::string input_file{};
};

// Runs argv[0], searched on PATH, with empty standard input (or the input
// file); standard output
// and standard error are captured.
ProcessResult run_tool(const std::vector<std::string>& argv, const ToolOptions& options = {});

// True when an executable of that name is on PATH.
bool tool_available(std::string_view name);

// Every page of the PDF drawn by pdftoppm at 30 dpi into dir (files named
// after prefix), as the PPM files' bytes in page order; none when pdftoppm
// fails.
std::optional<std::vector<base::ByteVec>> render_pages_at_30_dpi(const std::filesystem::path& pdf,
                                                                 const std::filesystem::path& dir,
                                                                 const std::string& prefix, unsigned seconds);

// What a peer wrote to standard error, less remarks about its own build
// (mutool's "ICC support is not available"), one line feed after each line.
std::string peer_complaints(const std::string& err);

// qpdf's account of the file's security (--show-encryption) as read with
// the password, or "refused" when the password does not open it.
std::string qpdf_security(const std::filesystem::path& pdf, const std::optional<std::string>& password);

}  // namespace vl::testkit
