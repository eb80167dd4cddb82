// A table test over the system libraries a library opens on first use:
// each case loads the library's table from a file name and makes one call
// through it, giving the error ("" when the call worked).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vl::testkit {

struct SystemCallsCase {
  const char* file_name;  // the name the library's table is loaded by
  std::function<std::string(const char* file_name)> load_and_call;
};

// Each library loads by its own name and the call through its table works;
// by a name no library has, its table is an error naming the missing file,
// not a crash. Builds that link the libraries (VL_LINKED_DEPS) take the
// linked functions whatever the name, so only the first half applies.
inline void expect_system_calls(const std::vector<SystemCallsCase>& cases) {
  for (const SystemCallsCase& c : cases) {
    EXPECT_EQ(c.load_and_call(c.file_name), "") << c.file_name;
#ifndef VL_LINKED_DEPS
    const std::string missing = std::string("libvellarin-missing-") + c.file_name;
    const std::string error = c.load_and_call(missing.c_str());
    EXPECT_NE(error.find(missing), std::string::npos) << c.file_name << ": " << error;
#endif
  }
}

}  // namespace vl::testkit
