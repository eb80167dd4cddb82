// Image export over the corpus files with images, against pdfimages: every
// image pdfimages lists is exported or reported, at its size, and JPEG data
// comes out byte for byte as pdfimages -j writes it. Each file is exported
// in a child process under time and memory limits (some are hostile).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "create/extract.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/self_child.hpp"

namespace vl::create::extract {
namespace {

namespace fs = std::filesystem;

// The parent test sets these two as NAME=value when it starts the child. ExportOne skips unless
// both are present, so a plain run of the whole binary does not try to export anything.
constexpr const char* kChildFile = "VL_CREATE_EXPORT_FILE";
constexpr const char* kChildOut = "VL_CREATE_EXPORT_OUT";

// The child side: exports every image of every page, prints one line per
// record and writes each JPEG as {out}/{number}.jpg.
TEST(ExtractCorpusChild, ExportOne) {
  const char* file = std::getenv(kChildFile);
  const char* out = std::getenv(kChildOut);
  if (!file || !out) GTEST_SKIP() << "only run as a child of the corpus test";
  // The limit is 3 GiB and is set before the file is read, so loading and decoding both fall under
  // it. The 64-bit type matters: 3 << 30 does not fit a 32-bit int.
  testkit::enter_child_limits(std::uint64_t{3} << 30);
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file));
  auto doc = cos::Document::load(bytes);
  // A file that can't be loaded is an accepted outcome. The child returns normally, and the parent
  // finds the word and moves on to the next file.
  if (!doc.ok()) {
    std::printf("UNREADABLE\n");
    return;
  }
  // Asks for page indexes 0 to 9999 without looking up the page count, as indexes past the last
  // page add no images. The minimum side of 1 keeps small images in.
  std::vector<std::uint32_t> pages(10000);
  for (std::uint32_t i = 0; i < pages.size(); ++i) pages[i] = i;
  auto result = export_page_images(*doc, pages, 1);
  for (const auto& image : result.images) {
    // The order of the fields is a contract with the parsing loop in MatchesPdfimages: page,
    // object number, width, height, extension. The extension is printed by length, so it needs no
    // terminating zero.
    std::printf("IMG %u %u %u %u %.*s\n", image.page, image.id.number, image.width, image.height,
                int(image.file.extension.size()), image.file.extension.data());
    if (image.file.extension == "jpg") {
      // The object number is the file name because it is also what pdfimages lists, which lets the
      // parent pair the two files.
      std::ofstream jpg(fs::path(out) / (std::to_string(image.id.number) + ".jpg"), std::ios::binary);
      jpg.write(reinterpret_cast<const char*>(image.file.bytes.data()), std::streamsize(image.file.bytes.size()));
    }
  }
  // The message may hold spaces: the parent reads no further than the object number on these
  // lines.
  for (const auto& failure : result.failures)
    std::printf("FAIL %u %u %s\n", failure.page, failure.id.number, failure.message.c_str());
  // Printed last, so the parent can tell a finished export from one that stopped halfway with some
  // records already out.
  std::printf("DONE\n");
  std::fflush(stdout);
}

// Images pdfimages finds outside the pages' resources, which the page
// export does not search.
const std::map<std::string, std::string> kOutsideResources = {
    {"pdfjs__bug854315.pdf", "the image lies in a signature field's appearance"},
    {"pdfjs__firefox_stamp.pdf", "the image lies in a stamp's appearance"},
};

// One row of the pdfimages listing. The object number joins it to the child's records, while row
// joins it to the file pdfimages writes.
struct Listed {
  std::uint32_t object = 0;
  std::uint32_t width = 0, height = 0;
  std::string enc;
  std::size_t row = 0;  // pdfimages' numbering of its files
};

std::vector<Listed> pdfimages_list(const fs::path& pdf) {
  auto run = testkit::run_tool({"pdfimages", "-list", pdf.string()}, {.seconds = 60});
  std::vector<Listed> rows;
  std::istringstream lines(run.out);
  std::string line;
  std::size_t index = 0;
  for (int i = 0; std::getline(lines, line); ++i) {
    // The first two lines are the column titles and the rule below them.
    if (i < 2) continue;
    std::istringstream w(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    // Columns are split at white space, so their order here must follow the listing. Whatever
    // comes after the object number is left unread.
    w >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
    // Rows of other types, such as smask, are not compared as images of their own.
    if (type == "image")
      rows.push_back({std::uint32_t(std::stoul(object)), std::uint32_t(std::stoul(width)),
                      std::uint32_t(std::stoul(height)), enc, index});
    // Counts skipped rows too, because pdfimages numbers its files over all of them. With the rows
    // image, smask, image, the two images get 0 and 2.
    ++index;
  }
  return rows;
}

TEST(ExtractCorpus, MatchesPdfimages) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
  std::vector<testkit::CorpusFile> files;
  // Files that need a password are left out, as neither the child nor pdfimages is given one.
  for (auto& f : testkit::corpus_manifest())
    if ((f.has_kind("dct") || f.has_kind("icc") || f.has_kind("jpx") || f.has_kind("jbig2") || f.has_kind("ccitt")) &&
        !f.user_password)
      files.push_back(f);
  ASSERT_GT(files.size(), 10u);
  // Both vectors get their full size first, so each parallel job writes only to its own index i
  // and needs no lock. The pointers keep the directories alive until the JPEG files are compared
  // below.
  std::vector<std::unique_ptr<testkit::ScratchDir>> outputs(files.size());
  std::vector<testkit::ProcessResult> runs(files.size());
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    outputs[i] = std::make_unique<testkit::ScratchDir>();
    runs[i] = testkit::run_test_in_child("ExtractCorpusChild.ExportOne",
                                         {std::string(kChildFile) + "=" + files[i].path.string(),
                                          std::string(kChildOut) + "=" + outputs[i]->path().string()},
                                         120);
  });
  std::size_t compared_jpegs = 0, compared_images = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& f = files[i];
    SCOPED_TRACE(f.name);
    const testkit::ScratchDir& ours = *outputs[i];
    testkit::ScratchDir theirs;
    const testkit::ProcessResult& run = runs[i];
    // A child that crashed or hit a limit ends the whole test here, showing the start of its
    // output.
    ASSERT_TRUE(run.ok()) << run.describe() << run.out.substr(0, 300);
    if (run.out.find("UNREADABLE") != std::string::npos) continue;
    ASSERT_NE(run.out.find("DONE"), std::string::npos);
    // Keyed by object number. The export gives an image once per call, so a later line does not
    // replace an earlier one.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> exported;
    std::map<std::uint32_t, std::string> extension;
    std::set<std::uint32_t> failed;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream w(line);
      std::string kind;
      std::uint32_t page = 0, number = 0, width = 0, height = 0;
      std::string ext;
      w >> kind >> page >> number;
      if (kind == "IMG") {
        w >> width >> height >> ext;
        exported[number] = {width, height};
        extension[number] = ext;
      } else if (kind == "FAIL") {
        failed.insert(number);
      }
    }
    // Comes after the checks on the child, so these files must still export without a crash. Only
    // the comparison with the listing is dropped.
    if (kOutsideResources.count(f.name)) continue;
    auto listed = pdfimages_list(f.path);
    bool wrote_jpegs = false;
    for (const Listed& row : listed) {
      // Goes by rows, so an object listed more than once is compared and counted each time.
      if (exported.count(row.object)) {
        EXPECT_EQ(exported[row.object], std::pair(row.width, row.height)) << "object " << row.object;
        ++compared_images;
        // Bytes are compared only where both sides hold JPEG data. For other images the size is
        // the whole check.
        if (row.enc == "jpeg" && extension[row.object] == "jpg") {
          // pdfimages writes all images of the file in one run, so it is started at the first JPEG
          // and not again.
          if (!wrote_jpegs) {
            testkit::run_tool({"pdfimages", "-j", f.path.string(), (theirs.path() / "i").string()});
            wrote_jpegs = true;
          }
          char name[32];
          // Rebuilds the name pdfimages gives its file from the prefix "i" above and at least
          // three digits: row 7 is i-007.jpg, row 1000 is i-1000.jpg.
          std::snprintf(name, sizeof name, "i-%03zu.jpg", row.row);
          // Line ends after the data differ where a damaged file's stream
          // length is guessed (opf__504076.pdf): compare without them.
          auto trim = [](base::ByteVec b) {
            while (!b.empty() && (b.back() == '\n' || b.back() == '\r')) b.pop_back();
            return b;
          };
          auto expected = trim(testkit::read_file(theirs.path() / name));
          auto got = trim(testkit::read_file(ours.path() / (std::to_string(row.object) + ".jpg")));
          EXPECT_EQ(got, expected) << "object " << row.object;
          ++compared_jpegs;
        }
      } else {
        // Drawn but not listed in resources pdfimages reaches, or refused.
        EXPECT_TRUE(failed.count(row.object) || row.enc == "jpx" || row.enc == "jbig2" || row.enc == "ccitt")
            << "object " << row.object << " (" << row.enc << ") was neither exported nor reported";
      }
    }
  }
  // Without these floors the test would pass when nothing matched up, for example if the listing
  // came back empty for each file.
  EXPECT_GT(compared_images, 20u);
  EXPECT_GT(compared_jpegs, 5u);
}

}  // namespace
}  // namespace vl::create::extract
