// Threads that run scripts: named, with the large stack the engine's
// recursion needs (std::thread cannot choose a stack size).
#pragma once

#include <functional>
#include <string>

#include "base/result.hpp"

namespace vl::js::detail {

enum class ThreadEnd { Returned, Threw };

// Runs body on a new thread of that name and stack size and waits for it;
// the error is the system's reason when the thread could not start.
base::Result<ThreadEnd, std::string> run_on_thread(const std::string& name, std::size_t stack_bytes,
                                                   std::function<void()> body);

// Starts body on a new thread that nobody joins; it frees itself when body
// returns. The error is the system's reason when it could not start.
base::Result<base::Unit, std::string> start_detached_thread(const std::string& name, std::size_t stack_bytes,
                                                            std::function<void()> body);

}  // namespace vl::js::detail
