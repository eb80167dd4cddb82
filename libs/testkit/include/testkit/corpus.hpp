// The shared corpus of real-world files and the facts its manifest records
// about each: kinds, what the source says (passwords) and what peers
// measured (page count, qpdf --check status).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace vl::testkit {

std::filesystem::path corpus_dir();
// Whether the corpus and its manifest are there; a clone without the shared
// folder beside it has none.
bool corpus_available();

// In a test body: skips the test when the corpus is missing.
#define VL_SKIP_WITHOUT_CORPUS() \
  if (!::vl::testkit::corpus_available()) GTEST_SKIP() << "no corpus at " << ::vl::testkit::corpus_dir()

// One row of MANIFEST.tsv.
struct CorpusFile {
  std::string name;
  std::filesystem::path path;
  std::vector<std::string> kinds;
  std::string source_facts;  // items separated by " | "
  std::string oracle_facts;  // items separated by "; "

  std::optional<std::size_t> pages;  // pages=
  std::optional<int> qpdf_check;     // qpdf-check=: qpdf --check's exit status
  // user-password= and owner-password=; the manifest's "(empty)" reads as "".
  std::optional<std::string> user_password;
  std::optional<std::string> owner_password;

  bool has_kind(std::string_view kind) const;
};

// Every row, in name order; empty when the corpus is missing.
std::vector<CorpusFile> corpus_manifest();

// The whole file; empty when it cannot be read.
base::ByteVec read_file(const std::filesystem::path& path);
// The same, as text.
std::string read_text(const std::filesystem::path& path);

}  // namespace vl::testkit
