// The program's entry: picks the command, runs it and turns its outcome
// into an exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl::cli {

// How the caller goes on after cli::main.
enum class Ending {
  // The caller goes on: what the command left to the process's end is
  // released before returning (process_end.hpp).
  Return,
  // The caller ends the process at once (std::_Exit): what the command
  // left is not torn down object by object.
  ProcessExit,
};

// The command words the usage text shows, in the dispatcher's order.
std::vector<std::string_view> listed_commands();

// The arguments after the program name; returns the exit status, 0 or 1.
int main(const std::vector<std::string>& args, Ending ending = Ending::Return);

}  // namespace vl::cli
