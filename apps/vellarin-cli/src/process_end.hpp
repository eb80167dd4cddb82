// What a command leaves to the end of the process. A parsed document of
// many objects takes one free per object to tear down, which on a large
// file costs a one-shot command more than its own work. The program's own
// exit path (main.cpp) ends the process right after the command, and the
// system takes the memory back in one go. Anywhere else (tests calling
// cli::main in the same process; sanitizer builds, whose leak check must
// see every object freed) what was left is released when cli::main
// returns.
//
// Thread-safety: any thread may leave objects; releasing happens on the
// thread that runs cli::main, after the command.
#pragma once

#include <memory>

namespace vl::cli {

// Keeps object alive until release_left() or the end of the process.
void leave_to_process_end(std::shared_ptr<const void> object);
// Releases everything left so far.
void release_left();

}  // namespace vl::cli
