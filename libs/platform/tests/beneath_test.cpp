// Files reached beneath a root from its descriptor: what lies below it
// opens, no link is followed on the way or at the end, nothing outside is
// made or written, and a name swapped for a link while files are opened
// never leads out, whether the kernel resolves the path or the walk does.
#include "beneath.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "testkit/scratch_dir.hpp"

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

using Opener = std::function<base::Result<Descriptor, FileError>(const FileRoot&, const fs::path&, int, mode_t)>;

// The kernel's resolution where it has it, and the walk that stands in
// for it elsewhere.
const struct {
  const char* name;
  Opener open;
} kOpeners[] = {
    {"openat2", [](const FileRoot& root, const fs::path& steps, int flags,
                   mode_t mode) { return beneath::open(root, steps, flags, mode, steps); }},
    {"walk", [](const FileRoot& root, const fs::path& steps, int flags,
                mode_t mode) { return beneath::walk(root, steps, flags, mode, false, steps); }},
};

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool same_file(int fd, const fs::path& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

std::size_t entries(const fs::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

// inside/ is the root, with links of every kind; outside/ beside it holds
// the file nothing may reach.
class Beneath : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(inside / "sub");
    fs::create_directories(outside);
    std::ofstream(inside / "a.pdf") << "a";
    std::ofstream(inside / "sub" / "b.pdf") << "b";
    std::ofstream(outside / "b.pdf") << "outside";
    fs::create_symlink("a.pdf", inside / "in_link");
    fs::create_directory_symlink("sub", inside / "dir_link");
    fs::create_symlink(outside / "b.pdf", inside / "out_file");
    fs::create_directory_symlink(outside, inside / "out_dir");
    root.emplace(FileRoot::open(inside).value());
  }
  void expect_outside_untouched() const {
    EXPECT_EQ(read(outside / "b.pdf"), "outside");
    EXPECT_EQ(entries(outside), 1u);
  }

  testkit::ScratchDir scratch;
  fs::path inside = scratch / "inside";
  fs::path outside = scratch / "outside";
  std::optional<FileRoot> root;
};

TEST_F(Beneath, OpensWhatLiesBeneathAndFollowsNoLink) {
  const struct {
    const char* steps;
    int flags;
    const char* opens;  // below the root; nullptr: refused
  } cases[] = {
      {"a.pdf", O_RDONLY, "a.pdf"},
      {"sub/b.pdf", O_RDONLY, "sub/b.pdf"},
      {"", O_RDONLY | O_DIRECTORY, "."},
      {"sub", O_RDONLY | O_DIRECTORY, "sub"},
      {"new.pdf", O_WRONLY | O_CREAT, "new.pdf"},
      // A link is never followed, even one that stays inside.
      {"in_link", O_RDONLY, nullptr},
      {"dir_link/b.pdf", O_RDONLY, nullptr},
      {"out_file", O_RDONLY, nullptr},
      {"out_file", O_WRONLY | O_TRUNC, nullptr},
      {"out_dir/b.pdf", O_RDONLY, nullptr},
      {"out_dir/new.pdf", O_WRONLY | O_CREAT, nullptr},
      // Climbing is refused, not resolved.
      {"../outside/b.pdf", O_RDONLY, nullptr},
      {"sub/../a.pdf", O_RDONLY, nullptr},
  };
  for (const auto& opener : kOpeners) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(opener.name) + " " + c.steps);
      auto opened = opener.open(*root, c.steps, c.flags, 0600);
      if (c.opens) {
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_TRUE(same_file(opened.value().get(), inside / c.opens));
      } else {
        EXPECT_FALSE(opened.ok());
      }
    }
    fs::remove(inside / "new.pdf");
  }
  expect_outside_untouched();
}

TEST_F(Beneath, MissingFoldersAreMadeOnlyBeneath) {
  auto made = beneath::folder(*root, "new/deep", true, "new/deep");
  ASSERT_TRUE(made.ok()) << made.error().message;
  EXPECT_TRUE(same_file(made.value().get(), inside / "new" / "deep"));
  EXPECT_FALSE(beneath::folder(*root, "out_dir/made", true, "out_dir/made").ok());
  EXPECT_FALSE(beneath::folder(*root, "in_link/made", true, "in_link/made").ok());
  EXPECT_FALSE(beneath::folder(*root, "absent", false, "absent").ok());
  EXPECT_FALSE(fs::exists(inside / "absent"));
  expect_outside_untouched();
}

// Each rename puts the other kind under the name in one step, again and
// again, while files are opened through it and written.
TEST_F(Beneath, ANameSwappedForALinkNeverLeadsOut) {
  const struct {
    const char* what;
    const char* swapped;  // the name that is a link out half the time
    const char* opened;   // what is opened and written through it
    bool folder;
  } shapes[] = {
      {"a file", "x.pdf", "x.pdf", false},
      {"a folder on the way", "d", "d/b.pdf", true},
  };
  for (const auto& opener : kOpeners) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(std::string(opener.name) + ": " + shape.what);
      std::atomic<bool> stop = false;
      // Both kinds are kept; each exchange puts the other under the name
      // in one step.
      const fs::path name = inside / shape.swapped;
      const fs::path other = inside / "swap";
      if (shape.folder) {
        fs::create_directory(name);
      } else {
        std::ofstream(name) << "inside";
      }
      fs::create_symlink(shape.folder ? outside : outside / "b.pdf", other);
      std::thread swapper([&] {
        while (!stop) ::renameat2(AT_FDCWD, other.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE);
      });
      std::size_t written = 0;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (std::chrono::steady_clock::now() < end) {
        auto opened = opener.open(*root, shape.opened, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (opened.ok() && ::write(opened.value().get(), "written", 7) == 7) ++written;
      }
      stop = true;
      swapper.join();
      EXPECT_GT(written, 0u);
      expect_outside_untouched();
      fs::remove_all(name);
      fs::remove_all(other);
    }
  }
}

}  // namespace
}  // namespace vl::platform
