// image_save: one of a page's images written as a file, against pdfimages
// on corpus files: stored JPEG data byte for byte as pdfimages -j writes
// it, other images as PNG of the listed size; refusals write nothing and
// leave the document and its history alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// The document stays null when the corpus file is missing, so a test has to check doc before its
// first call and skip. The scratch folder is declared before the session and is therefore
// destroyed after it, once nothing in the session can still need the folder.
struct CorpusFixture {
  testkit::ScratchDir dir;
  Session session;
  Json doc;
  explicit CorpusFixture(const char* name) {
    const fs::path file = testkit::corpus_dir() / name;
    if (fs::exists(file)) doc = call(session, "doc_open", {{"path", file.string()}})["doc"];
  }
  std::string path(const char* name) const { return (dir / name).string(); }
};

// Puts four bytes together with the most significant first, as PNG stores its numbers: 00 00 01 2C
// gives 1 * 256 + 44 = 300. Each byte is widened before its shift, because a promoted int could
// overflow at 24 bits. There is no bounds check, so the caller must make sure that at + 3 lies
// inside the vector.
std::uint32_t big_endian(const base::ByteVec& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(ImageSave, JpegDataWrittenAsPdfimagesWritesIt) {
  CorpusFixture f("opf__veraPDFHiRes.pdf");
  if (f.doc.is_null()) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  // With a single image on the page, image 1 of the tool and file 000 of pdfimages must be the
  // same picture.
  ASSERT_EQ(call(f.session, "page_images", {{"doc", f.doc}, {"page", 1}})["count"], 1);
  const Json saved =
      call(f.session, "image_save", {{"doc", f.doc}, {"page", 1}, {"image", 1}, {"path", f.path("out")}});
  EXPECT_EQ(saved["format"], "jpg");
  // The path was passed without an extension, so the tool adds the one of the format and answers
  // with the name it really used.
  EXPECT_EQ(saved["path"], f.path("out.jpg"));

  const fs::path pdf = testkit::corpus_dir() / "opf__veraPDFHiRes.pdf";
  // The -j switch makes pdfimages write JPEG images out as .jpg files; it numbers its output from
  // 000 after the given prefix.
  ASSERT_EQ(testkit::run_tool({"pdfimages", "-j", "-f", "1", "-l", "1", pdf.string(), f.path("peer")}).ok(), true);
  const base::ByteVec peer = testkit::read_file(f.dir / "peer-000.jpg");
  const base::ByteVec ours = testkit::read_file(f.dir / "out.jpg");
  EXPECT_EQ(saved["bytes"], ours.size());
  EXPECT_TRUE(ours == peer) << ours.size() << " bytes against " << peer.size();

  // An extension of the caller's is kept; the answer tells the format.
  const Json renamed =
      call(f.session, "image_save", {{"doc", f.doc}, {"page", 1}, {"image", 1}, {"path", f.path("pic.png")}});
  EXPECT_EQ(renamed["path"], f.path("pic.png"));
  EXPECT_EQ(renamed["format"], "jpg");
  EXPECT_TRUE(testkit::read_file(f.dir / "pic.png") == peer);
}

TEST(ImageSave, OtherImagesBecomePngOfTheirSize) {
  CorpusFixture f("pypdf__grayscale-image.pdf");
  if (f.doc.is_null()) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  const Json listed = call(f.session, "page_images", {{"doc", f.doc}, {"page", 1}});
  ASSERT_GE(listed["count"], 1);
  const Json saved = call(f.session, "image_save", {{"doc", f.doc}, {"page", 1}, {"image", 1}, {"path", f.path("g")}});
  EXPECT_EQ(saved["format"], "png");
  const base::ByteVec png = testkit::read_file(f.dir / "g.png");
  // A PNG starts with 8 signature bytes, then the IHDR chunk's 4 length and 4 type bytes. Width
  // follows at offset 16 and height at 20, so 24 bytes are the least that the reads below need.
  ASSERT_GE(png.size(), 24u);
  // The first signature byte is not a letter; the name stands in bytes 1 to 3.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

  // pdfimages' first listed image of page 1: its width and height.
  const fs::path pdf = testkit::corpus_dir() / "pypdf__grayscale-image.pdf";
  const auto run = testkit::run_tool({"pdfimages", "-list", "-f", "1", "-l", "1", pdf.string()});
  std::istringstream lines(run.out);
  std::string line;
  // The heading and the dashed rule are read and thrown away; the third line is the first image's
  // row.
  std::getline(lines, line);
  std::getline(lines, line);
  ASSERT_TRUE(std::getline(lines, line)) << run.out;
  std::istringstream row(line);
  std::string page, num, type;
  std::uint32_t width = 0, height = 0;
  row >> page >> num >> type >> width >> height;
  EXPECT_EQ(big_endian(png, 16), width);
  EXPECT_EQ(big_endian(png, 20), height);
  EXPECT_EQ(listed["images"][0]["pixels"], Json::array({width, height}));
}

TEST(ImageSave, RefusalsWriteNothingAndChangeNothing) {
  CorpusFixture f("pdfjs__bitmap-refine-refine.pdf");
  if (f.doc.is_null()) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  fs::create_directory(f.dir / "folder");
  const Json at = {{"doc", f.doc}, {"page", 1}};
  // Each case gets its own copy of the common arguments, so one case's keys can't leak into the
  // next.
  const auto args = [&](Json extra) {
    Json a = at;
    a.update(extra);
    return a;
  };
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {args({{"image", 1}, {"path", f.path("j")}}), "JBIG2 images can't be exported yet"},
      // The export is tried before the path is read.
      {args({{"image", 1}, {"path", 5}}), "JBIG2 images can't be exported yet"},
      {args({{"image", 2}, {"path", f.path("j")}}), "image 2 is out of range: page 1 has 1 images"},
      {args({{"image", 0}, {"path", f.path("j")}}), "image 0 is out of range: page 1 has 1 images"},
      {args({{"image", "1"}, {"path", f.path("j")}}), "image must be an integer"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(f.session, "image_save", c.args), c.message) << c.args.dump();
  EXPECT_TRUE(fs::is_empty(f.dir / "folder"));
  // Every case with a usable path names this file, so one check covers them all.
  EXPECT_FALSE(fs::exists(f.dir / "j"));
  // Opening the document adds no undo step either, so a single step here could only come from a
  // refused call.
  EXPECT_EQ(refusal(f.session, "edit_undo", {{"doc", f.doc}}), "nothing to undo");
}

TEST(ImageSave, FormArtworkAndFoldersRefused) {
  testkit::ScratchDir dir;
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(1));
  ASSERT_TRUE(testkit::write_file(dir / "other.pdf", test::numbered_pdf(1)));
  call(session, "doc_background", {{"doc", doc}, {"file", (dir / "other.pdf").string()}});
  const Json listed = call(session, "page_images", {{"doc", doc}, {"page", 1}});
  // The background is listed as an image in its own right, so number 1 is in range and the refusal
  // below is about its kind, not its number.
  ASSERT_EQ(listed["count"], 1);
  ASSERT_EQ(listed["images"][0]["kind"], "form");
  EXPECT_EQ(refusal(session, "image_save", {{"doc", doc}, {"page", 1}, {"image", 1}, {"path", (dir / "f").string()}}),
            "grouped Form artwork is not a bitmap; Save Image As is only available for raster images");
}

TEST(ImageSave, FolderAsPathRefused) {
  CorpusFixture f("opf__veraPDFHiRes.pdf");
  if (f.doc.is_null()) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  // The folder carries the extension already, so the path reaches it as given; a bare name would
  // get .jpg added first.
  fs::create_directory(f.dir / "folder.jpg");
  EXPECT_EQ(
      refusal(f.session, "image_save", {{"doc", f.doc}, {"page", 1}, {"image", 1}, {"path", f.path("folder.jpg")}}),
      f.path("folder.jpg") + ": is a folder, not a file");
}

}  // namespace
}  // namespace vl::automation
