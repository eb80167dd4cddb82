#include "testkit/fake_programs.hpp"

#include <cstdlib>
#include <fstream>

namespace vl::testkit {

FakePrograms::FakePrograms() {
  const char* path = std::getenv("PATH");
  old_path_ = path != nullptr ? path : "";
  if (const char* tmp = std::getenv("TMPDIR")) old_tmp_ = tmp;
  std::filesystem::create_directory(dir_ / "bin");
  std::filesystem::create_directory(dir_ / "tmp");
  ::setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
  ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
}

FakePrograms::~FakePrograms() {
  ::setenv("PATH", old_path_.c_str(), 1);
  if (old_tmp_) {
    ::setenv("TMPDIR", old_tmp_->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

void FakePrograms::install(const std::string& name, const std::string& body) const {
  const std::filesystem::path path = dir_ / "bin" / name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

void FakePrograms::hide_real_programs() const { ::setenv("PATH", (dir_ / "bin").c_str(), 1); }

}  // namespace vl::testkit
