/*
 * Checks the corpus manifest against the directory it describes, then its parsed fields on a few
 * known files, and last the reading of file bytes. Each test skips itself when the corpus
 * directory does not exist, so a machine without the corpus does not fail.
 */
#include "testkit/corpus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace vl::testkit {
namespace {

// Returns a pointer into files, or nullptr when no entry has the name; it is valid only while that
// vector lives unchanged.
const CorpusFile* find(const std::vector<CorpusFile>& files, std::string_view name) {
  const auto it = std::find_if(files.begin(), files.end(), [&](const CorpusFile& f) { return f.name == name; });
  return it == files.end() ? nullptr : &*it;
}

TEST(CorpusManifest, ListsEveryFileOfTheCorpusInNameOrder) {
  if (!std::filesystem::exists(corpus_dir())) GTEST_SKIP() << "no corpus at " << corpus_dir();
  const std::vector<CorpusFile> files = corpus_manifest();
  std::set<std::string> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    const std::string name = entry.path().filename().string();
    // These two describe the corpus and are not items of it, so the manifest is not expected to
    // list them.
    if (name != "MANIFEST.tsv" && name != "README.md") on_disk.insert(name);
  }
  std::set<std::string> listed;
  for (const CorpusFile& f : files) {
    listed.insert(f.name);
    EXPECT_EQ(f.path, corpus_dir() / f.name);
  }
  // Comparing sets catches both a file missing from the manifest and an entry without a file. Sets
  // sort their names, so the order is checked separately on the vector.
  EXPECT_EQ(listed, on_disk);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                             [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; }));
}

TEST(CorpusManifest, ReadsKindsPagesCheckStatusAndPasswords) {
  if (!std::filesystem::exists(corpus_dir())) GTEST_SKIP() << "no corpus at " << corpus_dir();
  const std::vector<CorpusFile> files = corpus_manifest();

  const CorpusFile* plain = find(files, "opf__225188.pdf");
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->has_kind("linearized"));
  // A kind matches as a whole word: "linear" is only the beginning of "linearized" and must not
  // count.
  EXPECT_FALSE(plain->has_kind("linear"));
  EXPECT_EQ(plain->pages, 1u);
  EXPECT_EQ(plain->qpdf_check, 0);
  EXPECT_EQ(plain->user_password, std::nullopt);
  EXPECT_EQ(plain->owner_password, std::nullopt);

  // Other items mention "password=" too; only the password items count.
  const CorpusFile* unicode = find(files, "pdfjs__issue6010_2.pdf");
  ASSERT_NE(unicode, nullptr);
  // The password is compared as UTF-8 bytes, six of them for three characters, so reading the
  // manifest must not re-encode it.
  EXPECT_EQ(unicode->user_password, "\xC3\xA6\xC3\xB8\xC3\xA5");
  EXPECT_EQ(unicode->owner_password, "owner");
  EXPECT_TRUE(unicode->has_kind("needs-password"));

  const CorpusFile* empty_user = find(files, "qpdf__copied-positive-P.pdf");
  ASSERT_NE(empty_user, nullptr);
  EXPECT_EQ(empty_user->user_password, "");
  EXPECT_EQ(empty_user->owner_password, "o");

  const CorpusFile* crashed_check = find(files, "qpdf__xref-compressed-in-compressed.pdf");
  ASSERT_NE(crashed_check, nullptr);
  // The check status can be negative, so it has to stay a signed number.
  EXPECT_EQ(crashed_check->qpdf_check, -11);
  EXPECT_EQ(crashed_check->pages, 30u);
}

TEST(CorpusFiles, ReadFileGivesEveryByte) {
  if (!std::filesystem::exists(corpus_dir())) GTEST_SKIP() << "no corpus at " << corpus_dir();
  const std::filesystem::path path = corpus_dir() / "opf__225188.pdf";
  const base::ByteVec bytes = read_file(path);
  EXPECT_EQ(bytes.size(), std::filesystem::file_size(path));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
  // A missing file reads as no bytes and raises no exception.
  EXPECT_TRUE(read_file(corpus_dir() / "no-such-file.pdf").empty());
}

}  // namespace
}  // namespace vl::testkit
