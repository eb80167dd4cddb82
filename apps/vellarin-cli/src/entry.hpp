// The program's entry: picks the command, runs it and turns its outcome
// into an exit status.
#pragma once

#include <string>
#include <vector>

namespace vl::cli {

// The arguments after the program name; returns the exit status, 0 or 1.
int main(const std::vector<std::string>& args);

}  // namespace vl::cli
