// Programs a test puts first on PATH (shell scripts standing in for system
// tools such as the print spooler's), with TMPDIR in the same scratch
// folder so the files the code under test leaves can be looked at. For one
// test at a time: PATH and TMPDIR are the process's own.
#pragma once

#include <filesystem>
#include <string>

#include "testkit/scoped_variable.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::testkit {

class FakePrograms {
 public:
  // PATH and TMPDIR are put back as they were when it is destroyed.
  FakePrograms();
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // An executable `name` running the /bin/sh script body.
  void install(const std::string& name, const std::string& body) const;
  // PATH holds only the fake programs: the real ones are not found.
  void hide_real_programs() const;

  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path temporary_folder() const { return dir_ / "tmp"; }

 private:
  ScratchDir dir_;
  ScopedVariable path_;
  ScopedVariable tmp_;
};

}  // namespace vl::testkit
