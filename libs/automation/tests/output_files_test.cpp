#include "output_files.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "testkit/scratch_dir.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(WriteOutputFile, ReplacesThroughATemporaryFileAndRefusesFolders) {
  const testkit::ScratchDir temp;
  const Session session;
  const base::ByteVec bytes = base::to_vec("new content");
  // Missing folders are made; nothing but the target is left.
  const fs::path target = temp / "out" / "deep" / "report.pdf";
  ASSERT_TRUE(write_output_file(session, target, bytes).ok());
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"report.pdf"});
  // An existing file is replaced whole.
  ASSERT_TRUE(write_output_file(session, target, base::to_vec("x")).ok());
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
  // A folder is never replaced.
  const auto folder = write_output_file(session, temp / "out", bytes);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().message(), (temp / "out").string() + ": is a folder, not a file");
  // A folder that cannot be written to fails with the folder's name and
  // leaves nothing behind.
  fs::create_directory(temp / "locked");
  fs::permissions(temp / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {
    const auto locked = write_output_file(session, temp / "locked" / "a.pdf", bytes);
    ASSERT_FALSE(locked.ok());
    EXPECT_TRUE(locked.error().message().starts_with((temp / "locked").string() + ": ")) << locked.error().message();
  }
  fs::permissions(temp / "locked", fs::perms::owner_all);
  EXPECT_TRUE(names_in(temp / "locked").empty());
}

// A write that fails on the temporary copy (past the largest file size
// allowed) names the file asked for, never the copy.
TEST(WriteOutputFile, AFailedWriteNamesTheFileNotTheTemporaryCopy) {
  const testkit::ScratchDir temp;
  const Session session;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto failed = write_output_file(session, temp / "big.pdf", base::ByteVec(8192, std::uint8_t{'x'}));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), (temp / "big.pdf").string() + ": file too large");
  EXPECT_TRUE(names_in(temp.path()).empty());
}

}  // namespace
}  // namespace vl::automation
