// The command-line program's two outputs: results on standard output, one
// flushed block per call, and diagnostics on standard error.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "error.hpp"

namespace vl::cli {

// Writes the text and a line feed to standard output under the stream's
// lock, then flushes; a failed write or flush is Error::Stdout.
Status print_line(std::string_view text);
// print_line of the value as pretty JSON.
Status print_json(const nlohmann::json& value);
// Writes the text and a line feed to standard error under its lock; a
// failure is ignored (there is nowhere left to report it).
void print_diagnostic(std::string_view text);

}  // namespace vl::cli
