// Files confined to the session's root stay there whatever a path spells
// and whatever happens to the names inside the root while a tool runs: a
// name swapped between a file and a link to a file outside, again and
// again while saves go on, never lets a save write outside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// How long the swapping and the saving go on side by side.
constexpr auto kSwapping = std::chrono::seconds(10);

struct Seen {
  std::string bytes;
  timespec modified{};
  std::size_t entries = 0;  // in its folder
};

Seen seen(const fs::path& file) {
  Seen out;
  std::ifstream in(file, std::ios::binary);
  out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) out.modified = info.st_mtim;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++out.entries;
  return out;
}

void expect_same(const Seen& before, const Seen& after) {
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
  EXPECT_EQ(after.entries, before.entries);
}

// root/ is the session's root; outside/ beside it holds the file no tool
// may touch.
class RootEscape : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "sub");
    fs::create_directories(outside);
    std::ofstream(secret, std::ios::binary) << "outside, not to be written";
    ASSERT_TRUE(testkit::write_file(root / "doc.pdf", test::numbered_pdf(2)));
    ASSERT_TRUE(session.with_root(root).ok());
    doc = test::call(session, "doc_open", {{"path", "doc.pdf"}})["doc"];
  }

  testkit::ScratchDir scratch;
  fs::path root = scratch / "root";
  fs::path outside = scratch / "outside";
  fs::path secret = outside / "secret.pdf";
  Session session;
  Json doc;
};

TEST_F(RootEscape, ASaveRacingANameSwappedForALinkNeverWritesOutside) {
  const Seen before = seen(secret);
  std::atomic<bool> stop = false;
  std::atomic<std::size_t> swaps = 0;
  // Each rename puts the other kind under the name in one step.
  std::thread swapper([&] {
    const fs::path name = root / "x.pdf";
    const fs::path link = root / "x.link";
    const fs::path file = root / "x.file";
    std::error_code ec;
    while (!stop) {
      fs::create_symlink(secret, link, ec);
      fs::rename(link, name, ec);
      std::ofstream(file, std::ios::binary) << "inside";
      fs::rename(file, name, ec);
      ++swaps;
      // The file stays a moment, so that saves get through however slow
      // the machine runs them (sanitizers, a busy machine).
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::size_t saved = 0;
  std::size_t refused = 0;
  const auto end = std::chrono::steady_clock::now() + kSwapping;
  while (std::chrono::steady_clock::now() < end) {
    // A document of its own each time: one saved over its own file would
    // rightly refuse the file the swapping changed.
    const Json copy = test::call(session, "doc_open", {{"path", "doc.pdf"}})["doc"];
    const auto done = dispatch(session, "doc_save", {{"doc", copy}, {"path", "x.pdf"}, {"overwrite", true}});
    ++(done.ok() ? saved : refused);
    test::call(session, "doc_close", {{"doc", copy}});
  }
  stop = true;
  swapper.join();
  expect_same(before, seen(secret));
  // Both sides ran: the name was swapped and saves got through.
  EXPECT_GT(swaps.load(), 100u);
  EXPECT_GT(saved, 0u) << refused << " refused";
}

// Each a way a path text could lead out of the root, read and written.
TEST_F(RootEscape, EveryPathLeadingOutIsRefusedForReadingAndWriting) {
  fs::create_directory_symlink(outside, root / "out_dir");
  fs::create_directory_symlink("../../outside", root / "sub" / "up_out");
  fs::create_symlink(secret, root / "out_file");
  fs::create_symlink("../outside/secret.pdf", root / "relative_out");
  fs::create_symlink(outside / "new.pdf", root / "dangling_out");
  fs::create_symlink("missing.pdf", root / "dangling_in");
  fs::create_symlink("out_file", root / "chain_out");
  fs::create_symlink("loop_b", root / "loop_a");
  fs::create_symlink("loop_a", root / "loop_b");
  const Seen before = seen(secret);
  const std::string paths[] = {
      "../outside/secret.pdf",
      "sub/../../outside/secret.pdf",
      "./../outside/secret.pdf",
      secret.string(),
      "//" + secret.relative_path().string(),
      "out_dir/secret.pdf",
      "sub/up_out/secret.pdf",
      "out_file",
      "relative_out",
      "dangling_out",
      "dangling_in",
      "chain_out",
      "loop_a",
      "/etc/passwd",
      "/proc/self/root" + secret.string(),
      (root.parent_path() / "root-beside" / "x.pdf").string(),
  };
  std::size_t rows = 0;
  for (const std::string& path : paths) {
    for (const char* tool : {"doc_open", "doc_save"}) {
      SCOPED_TRACE(std::string(tool) + " " + path);
      Json args = {{"path", path}};
      if (std::string_view(tool) == "doc_save") args.update({{"doc", doc}, {"overwrite", true}});
      const auto done = dispatch(session, tool, args);
      ASSERT_FALSE(done.ok());
      const std::string message = done.error().message();
      // A loop fails before it could lead anywhere; a link to nothing
      // inside fails for writing as any link to nothing does.
      if (path != "loop_a") {
        EXPECT_EQ(message, path + " is outside the allowed directory " + session.root()->string());
      }
      ++rows;
    }
  }
  EXPECT_EQ(rows, 32u);
  expect_same(before, seen(secret));
  EXPECT_FALSE(fs::exists(root.parent_path() / "root-beside"));
}

}  // namespace
}  // namespace vl::automation
