// A pinned folder's newest PDFs read from real folders: newest first, the
// cut to 100 with the total kept, the cap on entries read, and what is
// never opened or listed (links, pipes, devices, hidden names).
#include "desktop/models/folder_listing.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/scratch_dir.hpp"

namespace vl::desktop::folders_ui {
namespace {

namespace fs = std::filesystem;

// A file of `bytes` bytes changed `age` seconds before a fixed time.
void make_file(const fs::path& path, std::int64_t age, std::size_t bytes = 0) {
  // The stream is a temporary that closes at the end of this statement. The time must be set after
  // that, since writing the content would change it again.
  std::ofstream(path) << std::string(bytes, 'x');
  // The base is taken afresh on each call, so ages decide the order only when they differ by more
  // than the time between calls. Files whose order is checked are at least 60 seconds apart.
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(path, base - std::chrono::seconds(age));
}

std::vector<std::string> names(const FolderListing& listing) {
  std::vector<std::string> out;
  for (const PdfEntry& entry : listing.files) out.push_back(entry.name);
  return out;
}

TEST(FolderListing, PdfNamesInAnyCaseOnly) {
  const struct {
    const char* extension;
    bool pdf;
  } rows[] = {{"pdf", true}, {"PDF", true}, {"Pdf", true}, {"bak", false}, {"pd", false}, {"pdfx", false}, {"", false}};
  // The extension comes without its dot and has to match as a whole, so neither a shorter nor a
  // longer one passes.
  for (const auto& row : rows) EXPECT_EQ(is_pdf_name(row.extension), row.pdf) << row.extension;
}

TEST(FolderListing, NewestFirstThenByNameAndUndatedLast) {
  // "a" and "b" share a time and are given in reverse, so the name has to settle them. A time of
  // -5, before the epoch, still beats no time at all: reading a missing time as 0 would put
  // "u.pdf" ahead of "old.pdf".
  std::vector<PdfEntry> entries = {
      {"b.pdf", "/f/b.pdf", 0, 100},     {"u.pdf", "/f/u.pdf", 0, std::nullopt}, {"a.pdf", "/f/a.pdf", 0, 100},
      {"new.pdf", "/f/new.pdf", 0, 300}, {"old.pdf", "/f/old.pdf", 0, -5},
  };
  std::sort(entries.begin(), entries.end(), newest_first);
  std::vector<std::string> order;
  for (const PdfEntry& entry : entries) order.push_back(entry.name);
  EXPECT_EQ(order, (std::vector<std::string>{"new.pdf", "a.pdf", "b.pdf", "old.pdf", "u.pdf"}));
}

TEST(FolderListing, ListsTheFoldersOwnPdfFilesNewestFirstWithSizeAndTime) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "pinned";
  fs::create_directory(folder);
  make_file(folder / "old.pdf", 300, 10);
  make_file(folder / "REPORT.PDF", 100, 2000);
  make_file(folder / "middle.Pdf", 200);
  make_file(folder / "report.pdf.bak", 0);
  make_file(folder / "notes.txt", 0);
  make_file(folder / ".hidden.pdf", 0);
  // A folder with a PDF's name is neither listed nor entered, so inside.pdf must not show up.
  fs::create_directory(folder / "sub.pdf");
  make_file(folder / "sub.pdf" / "inside.pdf", 0);
  make_file(scratch / "elsewhere.pdf", 0);
  // The target is a real PDF, so only its being a link keeps it out.
  fs::create_symlink(scratch / "elsewhere.pdf", folder / "link.pdf");
  const FolderListing listing = scan_folder(folder.string());
  EXPECT_FALSE(listing.unavailable);
  EXPECT_EQ(names(listing), (std::vector<std::string>{"REPORT.PDF", "middle.Pdf", "old.pdf"}));
  // The total counts what qualifies, 3 of the folder's 8 entries, not what was read.
  EXPECT_EQ(listing.total, 3u);
  ASSERT_EQ(listing.files.size(), 3u);
  EXPECT_EQ(listing.files[0].path, (folder / "REPORT.PDF").string());
  EXPECT_EQ(listing.files[0].size, 2000u);
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(::stat((folder / "REPORT.PDF").c_str(), &info), 0);
  // The time is held in nanoseconds since the epoch: 2 seconds and 5 nanoseconds are 2000000005. A
  // value cut to whole seconds would fail on most file systems.
  EXPECT_EQ(listing.files[0].modified, std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec);
}

TEST(FolderListing, KeepsTheNewestHundredAndCountsThemAll) {
  testkit::ScratchDir folder;
  // A higher number means an older file, so scan-100 to scan-119 are the ones cut. Sorting by name
  // would put scan-10 before scan-2 and fail below.
  for (int i = 0; i < 120; ++i) make_file(folder / ("scan-" + std::to_string(i) + ".pdf"), i * 60);
  const FolderListing listing = scan_folder(folder.path().string());
  EXPECT_EQ(listing.total, 120u);
  ASSERT_EQ(listing.files.size(), kMaxPdfsKept);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(listing.files[i].name, "scan-" + std::to_string(i) + ".pdf") << i;
}

TEST(FolderListing, ReadsNoMoreThanTheEntryCap) {
  testkit::ScratchDir folder;
  // Each file is a PDF, so the total equals the entries read and stops at the cap. Folders are
  // read in no set order, so the test does not check which names were kept.
  for (std::size_t i = 0; i < kMaxEntriesRead + 50; ++i) std::ofstream(folder / (std::to_string(i) + ".pdf"));
  const FolderListing listing = scan_folder(folder.path().string());
  EXPECT_EQ(listing.total, kMaxEntriesRead);
  EXPECT_EQ(listing.files.size(), kMaxPdfsKept);
}

TEST(FolderListing, APinnedPathThatIsNoLongerAFolderIsUnavailableAndNotOpened) {
  testkit::ScratchDir scratch;
  fs::create_directory(scratch / "real");
  make_file(scratch / "real" / "a.pdf", 0);
  fs::create_directory_symlink(scratch / "real", scratch / "link");
  ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
  make_file(scratch / "file.pdf", 0);
  // A pipe opened for reading would wait here for a writer for ever.
  const struct {
    fs::path path;
  } rows[] = {{scratch / "link"}, {scratch / "pipe"}, {"/dev/null"}, {scratch / "file.pdf"}, {scratch / "gone"}};
  // All of these must come back as unavailable, which differs from a folder that is there but
  // holds no PDFs.
  for (const auto& row : rows) {
    const FolderListing listing = scan_folder(row.path.string());
    EXPECT_TRUE(listing.unavailable) << row.path;
    EXPECT_TRUE(listing.files.empty()) << row.path;
    EXPECT_EQ(listing.total, 0u) << row.path;
  }
  // The same folder is listed by its own path, so the link was refused for being a link and not
  // for what it leads to.
  EXPECT_EQ(names(scan_folder((scratch / "real").string())), std::vector<std::string>{"a.pdf"});
}

}  // namespace
}  // namespace vl::desktop::folders_ui
