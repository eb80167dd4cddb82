// The checkout's source folder and the corpus folder, for tests and
// benchmarks; the build puts this header before every file of theirs.
// The folders are compiled into testkit alone: were they on every file's
// command line, a second checkout (a worktree, a CI clone) would compile
// every test file afresh instead of finding it in ccache.
#pragma once

namespace vl::testkit {
const char* source_dir_text();
const char* corpus_dir_text();
}  // namespace vl::testkit

#define VL_SOURCE_DIR (::vl::testkit::source_dir_text())
#define VL_CORPUS_DIR (::vl::testkit::corpus_dir_text())
