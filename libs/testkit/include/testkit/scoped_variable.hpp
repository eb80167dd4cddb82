// An environment variable set for as long as the object lives, then put
// back as it was (or removed when it was not set). The environment is the
// process's own: for one test at a time.
#pragma once

#include <optional>
#include <string>

namespace vl::testkit {

class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

  void set(const std::string& value) const;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vl::testkit
