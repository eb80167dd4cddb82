/*
 * Puts a folder of fake programs, written as shell scripts, ahead of the real ones on PATH and
 * points TMPDIR into the same temporary folder. After hide_real_programs, PATH holds the fake ones
 * alone.
 */
#include "testkit/fake_programs.hpp"

#include <cstdlib>
#include <fstream>

namespace vl::testkit {

namespace {

std::string current_path() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "";
}

}  // namespace

FakePrograms::FakePrograms()
    : path_("PATH", (dir_ / "bin").string() + ":" + current_path()), tmp_("TMPDIR", (dir_ / "tmp").string()) {
  std::filesystem::create_directory(dir_ / "bin");
  std::filesystem::create_directory(dir_ / "tmp");
}

void FakePrograms::install(const std::string& name, const std::string& body) const {
  const std::filesystem::path path = dir_ / "bin" / name;
  // The unnamed stream closes at the end of this statement, so the script is complete before it
  // becomes executable.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

void FakePrograms::hide_real_programs() const { path_.set((dir_ / "bin").string()); }

}  // namespace vl::testkit
