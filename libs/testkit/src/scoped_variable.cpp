/*
 * Changes an environment variable for the lifetime of an object: the constructor saves any earlier
 * value before overwriting it, and the destructor restores that value or unsets the variable.
 */
#include "testkit/scoped_variable.hpp"

#include <cstdlib>
#include <utility>

namespace vl::testkit {

ScopedVariable::ScopedVariable(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  set(value);
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

void ScopedVariable::set(const std::string& value) const { ::setenv(name_.c_str(), value.c_str(), 1); }

}  // namespace vl::testkit
