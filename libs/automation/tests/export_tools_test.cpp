// doc_export_text, doc_export_images and doc_export_all_images: files,
// names, answers and refusals, and the pictures of corpus files against
// pdfimages.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "imaging/dct.hpp"

#include "automation/json_text.hpp"
#include "base/read_only_bytes.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// The name matters, since exported pictures are named after it. A function that returns a value
// can't use ASSERT, whose failure is a bare return, so a failed open is noted with EXPECT and null
// is returned.
Json open_named(Session& session, std::string name, base::ByteVec bytes) {
  auto id = session.engine().open_bytes(std::move(name), std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)));
  EXPECT_TRUE(id.ok());
  return id.ok() ? Json(id.value()) : Json(nullptr);
}

std::string file_text(const fs::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ExportTools, TextOfPagesIntoOneFile) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const Json doc = open_named(session, "book.pdf", test::numbered_pdf(3));
  // The folder out doesn't exist yet; the call makes it.
  const Json all = call(session, "doc_export_text", {{"doc", doc}, {"path", "out/all.txt"}});
  const fs::path written = fs::path(all["path"].get<std::string>());
  // Each page's text ends in a newline, and a form feed stands between pages, not after the last.
  EXPECT_EQ(file_text(written), "Page 1\n\fPage 2\n\fPage 3\n");
  EXPECT_EQ(all["pages"], 3);
  // 3 pages of 7 bytes plus 2 form feeds: 21 + 2 = 23.
  EXPECT_EQ(all["bytes"], 23);
  const Json some = call(session, "doc_export_text", {{"doc", doc}, {"path", "some.txt"}, {"pages", {3, 1}}});
  // The pages come in the order asked for, not in document order.
  EXPECT_EQ(file_text(some["path"].get<std::string>()), "Page 3\n\fPage 1\n");
  EXPECT_EQ(some["pages"], 2);

  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"doc", doc}}, "doc_export_text: missing argument path"},
      {{{"doc", doc}, {"path", "x.txt"}, {"pages", {4}}}, "page 4 is out of range: the document has 3 pages"},
      {{{"doc", doc}, {"path", "../x.txt"}},
       "../x.txt is outside the allowed directory " + fs::canonical(temp.path()).string()},
  };
  for (const auto& row : refused) EXPECT_EQ(refusal(session, "doc_export_text", row.args), row.message) << row.args;
  // Where ../x.txt would have landed, had the refused call written it.
  EXPECT_FALSE(fs::exists(temp.path().parent_path() / "x.txt"));
}

TEST(ExportTools, PagesAsPictureFiles) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const Json doc = open_named(session, "report.pdf", test::numbered_pdf(3));
  // File names carry the page's number in the document, not its place in the list, so the second
  // file is report_page_3.
  const Json png = call(session, "doc_export_images", {{"doc", doc}, {"folder", "pics/new"}, {"pages", {1, 3}}});
  // The answers give resolved paths, so the expected ones start from the canonical scratch folder.
  const fs::path folder = fs::canonical(temp.path()) / "pics" / "new";
  EXPECT_EQ(compact_json(png),
            compact_json(
                Json{{"count", 2},
                     {"files", {(folder / "report_page_1.png").string(), (folder / "report_page_3.png").string()}}}));
  // A PNG stores its width in bytes 16 to 19 and its height in 20 to 23, high byte first. The
  // check below reads the low two bytes of each: 8.5 x 150 = 1275 is 4 and 251, 11 x 150 = 1650 is
  // 6 and 114.
  const base::ByteVec first = testkit::read_file(folder / "report_page_1.png");
  ASSERT_GT(first.size(), 24u);
  // 150 dpi by default: Letter is 1275 x 1650 pixels.
  EXPECT_EQ((std::array<int, 4>{first[18], first[19], first[22], first[23]}),
            (std::array<int, 4>{1275 >> 8, 1275 & 0xFF, 1650 >> 8, 1650 & 0xFF}));

  // Out-of-range quality and dpi are used clamped, not refused.
  const Json tif = call(session, "doc_export_images",
                        {{"doc", doc}, {"folder", "t"}, {"pages", {2}}, {"format", "tif"}, {"dpi", 1}, {"quality", 0}});
  // A dpi of 1 is raised to 18: the tiffinfo row below expects 8.5 x 18 = 153 by 11 x 18 = 198
  // pixels.
  const base::ByteVec tiff = testkit::read_file(tif["files"][0].get<std::string>());
  EXPECT_TRUE(tif["files"][0].get<std::string>().ends_with("report_page_2.tif"));
  ASSERT_GT(tiff.size(), 4u);
  EXPECT_TRUE(tiff[0] == 'I' || tiff[0] == 'M');
  // Every trailing ".pdf", then every ".PDF", leaves the name.
  const Json scan = open_named(session, "scan.PDF.PDF", test::numbered_pdf(1));
  EXPECT_TRUE(call(session, "doc_export_images", {{"doc", scan}, {"folder", "s"}, {"dpi", 18}})["files"][0]
                  .get<std::string>()
                  .ends_with("/scan_page_1.png"));
  const Json jpeg =
      call(session, "doc_export_images",
           {{"doc", doc}, {"folder", "j"}, {"pages", {2}}, {"format", "jpg"}, {"dpi", 20}, {"quality", 500}});
  EXPECT_EQ(testkit::read_file(jpeg["files"][0].get<std::string>())[0], 0xFF);

  // The decoders of each format read the files whole, at the sizes asked.
  struct PeerRead {
    std::vector<std::string> argv;
    // Empty where no output is expected: finding an empty string succeeds at 0, so only the run
    // itself counts.
    std::string said;
  };
  const PeerRead reads[] = {
      {{"pngcheck", (folder / "report_page_1.png").string()}, "1275x1650"},
      {{"tiffinfo", tif["files"][0].get<std::string>()}, "Image Width: 153 Image Length: 198"},
      {{"djpeg", "-outfile", (temp.path() / "page.ppm").string(), jpeg["files"][0].get<std::string>()}, ""},
  };
  for (const PeerRead& read : reads) {
    if (!testkit::tool_available(read.argv[0])) continue;
    const testkit::ProcessResult ran = testkit::run_tool(read.argv);
    // Decoders put their warnings on the error stream, so it has to be empty even when the run
    // succeeds.
    EXPECT_TRUE(ran.ok() && ran.err.empty()) << read.argv[0] << ": " << ran.describe() << ran.out << ran.err;
    EXPECT_NE(ran.out.find(read.said), std::string::npos) << read.argv[0] << ": " << ran.out;
  }
  // page.ppm is written by the djpeg row of the loop above, so this must come after it.
  if (testkit::tool_available("djpeg")) {
    // 20 dpi: Letter is 170 x 220 pixels.
    const base::ByteVec ppm = testkit::read_file(temp.path() / "page.ppm");
    // The expected text is 10 characters long; the min keeps a shorter file from being read past
    // its end.
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + std::min<std::size_t>(ppm.size(), 10)), "P6\n170 220");
  }

  // Format names are matched by case: jpg was taken above, JPG is refused.
  EXPECT_EQ(refusal(session, "doc_export_images", {{"doc", doc}, {"folder", "j"}, {"format", "JPG"}}),
            "unknown format \"JPG\" (png, jpeg, tiff)");
  EXPECT_EQ(refusal(session, "doc_export_images", {{"doc", doc}, {"folder", "j"}, {"format", "a\"b"}}),
            "unknown format \"a\\\"b\" (png, jpeg, tiff)");
  EXPECT_EQ(refusal(session, "doc_export_images", {{"doc", doc}}), "doc_export_images: missing argument folder");
}

// Page pictures state the resolution they were drawn at, and TIFF files are
// compressed: Group 4 for a page only of black and white, Deflate
// otherwise. The peers' readings are the oracles.
TEST(ExportTools, PagePicturesStateTheirResolution) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  // A black square on white, edges on whole pixels at 144 and 216 dpi; and
  // a red one.
  const Json bilevel = open_named(session, "bilevel.pdf", testkit::sized_page_pdf(200, 100, "0 0 100 100 re f"));
  // At 144 dpi the square is 200 pixels wide and at 216 dpi 300. With no edge inside a pixel, no
  // gray is blended in, so the first page stays purely black and white, as Group 4 needs.
  const Json red = open_named(session, "red.pdf", testkit::sized_page_pdf(200, 100, "1 0 0 rg 0 0 100 100 re f"));
  const struct {
    const char* comment;
    Json doc;
    const char* format;
    int dpi;
    // pngcheck gives pixels per metre: 144 / 0.0254 is about 5669. For the JPEG, unit 1 means dots
    // per inch, and the two densities follow it.
    std::vector<std::pair<std::string, std::string>> peers;  // program, what its output must say
  } cases[] = {
      {"bilevel TIFF",
       bilevel,
       "tiff",
       144,
       {{"tiffinfo", "Resolution: 144, 144 pixels/inch"},
        {"tiffinfo", "Compression Scheme: CCITT Group 4"},
        {"tiffinfo", "Bits/Sample: 1"}}},
      {"colour TIFF",
       red,
       "tiff",
       216,
       {{"tiffinfo", "Resolution: 216, 216 pixels/inch"}, {"tiffinfo", "Compression Scheme: AdobeDeflate"}}},
      {"PNG", red, "png", 144, {{"pngcheck", "5669x5669 pixels/meter (144 dpi)"}}},
      {"JPEG", red, "jpeg", 216, {{"python3", "1 216 216"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    // The folder is named after the format. The two TIFF cases share one, but their files differ
    // by document name, so neither call needs overwrite.
    const Json out = call(session, "doc_export_images",
                          {{"doc", c.doc}, {"folder", c.format}, {"format", c.format}, {"dpi", c.dpi}});
    const std::string file = out["files"][0].get<std::string>();
    for (const auto& [program, said] : c.peers) {
      if (!testkit::tool_available(program)) continue;
      std::vector<std::string> argv = {program, file};
      // pngcheck prints the resolution only with -v.
      if (program == "pngcheck") argv = {program, "-v", file};
      // The JFIF density: units, then X and Y density as big-endian shorts.
      if (program == "python3")
        argv = {program, "-c",
                "import struct,sys; b=open(sys.argv[1],'rb').read(); assert b[6:11]==b'JFIF\\0'; "
                "print(*struct.unpack('>BHH', b[13:18]))",
                file};
      const testkit::ProcessResult ran = testkit::run_tool(argv);
      EXPECT_TRUE(ran.ok()) << ran.describe() << ran.err;
      EXPECT_NE(ran.out.find(said), std::string::npos) << program << ": " << ran.out;
    }
  }
}

TEST(ExportTools, PagesTooLargeForTheRendererAreListed) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  // A 1000 x 100 point strip: at 600 dpi 8334 pixels wide, past the 8192 cap.
  const auto wide = testkit::pdf(testkit::document("", 2, "/MediaBox [0 0 1000 100]"));
  const Json doc = open_named(session, "strip.pdf", wide->to_vec());
  const Json out = call(session, "doc_export_images", {{"doc", doc}, {"folder", "."}, {"dpi", 600}, {"pages", {2}}});
  // 8192 x 72 / 1000 = 589.8, rounded down to 589: that gives about 8181 pixels, where 590 would
  // give about 8194.
  EXPECT_EQ(compact_json(out["lower_dpi"]), R"([{"dpi":589,"page":2}])");
  // At 300 dpi the strip is about 4167 pixels wide, so the key is left out, not given as an empty
  // list. The file of page 2 is there already, which is why this call needs overwrite.
  EXPECT_FALSE(call(session, "doc_export_images", {{"doc", doc}, {"folder", "."}, {"dpi", 300}, {"overwrite", true}})
                   .contains("lower_dpi"));
}

// Three pages: page 1 draws a 2 x 3 RGB and a 4 x 1 gray picture, page 2
// the RGB one again and a JBIG2 one, page 3 a 1 x 1 gray one.
base::ByteVec picture_pdf() {
  using testkit::obj;
  // At 8 bits a component the data has to be width x height x components long: 2 x 3 x 3 = 18
  // letters for the RGB picture, 4 and 1 for the gray ones.
  const auto image = [](int number, std::string_view entries, std::string_view data) {
    return obj(number, "<< /Type /XObject /Subtype /Image " + std::string(entries) + " /BitsPerComponent 8 /Length " +
                           std::to_string(data.size()) + " >>\nstream\n" + std::string(data) + "\nendstream");
  };
  // The pages have no content stream, so a picture belongs to a page here by standing in its
  // /XObject resources.
  const auto page = [](int number, std::string_view xobjects) {
    return obj(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << " +
                           std::string(xobjects) + " >> >> >>");
  };
  // Pages 1 and 2 share object 10, to test that a picture is exported once. Object 12 names the
  // JBIG2 filter but has a single byte of data, so it serves only where the picture is skipped
  // without being decoded.
  return testkit::pdf(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>") + page(3, "/A 10 0 R /B 11 0 R") +
                      page(4, "/A 10 0 R /J 12 0 R") + page(5, "/S 13 0 R") +
                      image(10, "/Width 2 /Height 3 /ColorSpace /DeviceRGB", "abcdefghijklmnopqr") +
                      image(11, "/Width 4 /Height 1 /ColorSpace /DeviceGray", "wxyz") +
                      image(12, "/Width 100 /Height 100 /ColorSpace /DeviceGray /Filter /JBIG2Decode", "j") +
                      image(13, "/Width 1 /Height 1 /ColorSpace /DeviceGray", "z"))
      ->to_vec();
}

// The size a written picture file gives: JPEG decoded by our DCT decoder;
// PNG from a signature and IHDR chunk followed by an IEND chunk at the
// end; 0 x 0 for anything else.
std::pair<std::uint32_t, std::uint32_t> decoded_size(const fs::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  // Each byte is widened to unsigned before its shift, since a byte of 128 or more shifted by 24
  // doesn't fit a signed 32-bit int.
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
  };
  if (path.extension() == ".jpg") {
    auto jpeg = imaging::decode_dct(bytes, {});
    // A JPEG that can't be decoded gives 0 x 0, so the caller's comparison of sizes fails.
    return jpeg.ok() ? std::pair{jpeg->image.width, jpeg->image.height} : std::pair{0u, 0u};
  }
  const std::string_view signature = "\x89PNG\r\n\x1a\n";
  const auto text = [&](std::size_t at, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, size);
  };
  // 45 bytes is the least such a file can have: signature 8, IHDR chunk 25, IEND chunk 12. The
  // size is tested before any offset is read. The name IEND begins 8 bytes before the end, ahead
  // of its 4-byte checksum.
  if (path.extension() != ".png" || bytes.size() < 45 || text(0, 8) != signature || text(12, 4) != "IHDR" ||
      text(bytes.size() - 8, 4) != "IEND")
    return {0, 0};
  return {be32(16), be32(20)};
}

TEST(ExportTools, PicturesPagesUseOnceEachNumberedAcrossPages) {
  Session session;
  const testkit::ScratchDir temp;
  ASSERT_TRUE(session.with_root(temp.path()).ok());
  const Json doc = open_named(session, "report.pdf", picture_pdf());
  const fs::path folder = fs::canonical(temp.path()) / "pics";
  // A file already under an output name is kept, and nothing is written,
  // until the call says to replace it.
  fs::create_directories(folder);
  { std::ofstream(folder / "report_Page_1_Image_0002.png") << "old"; }
  EXPECT_EQ(
      refusal(session, "doc_export_all_images", {{"doc", doc}, {"folder", "pics"}}),
      (folder / "report_Page_1_Image_0002.png").string() + " already exists; give another path or overwrite: true");
  EXPECT_EQ(testkit::read_file(folder / "report_Page_1_Image_0002.png"), base::to_vec("old"));
  // Picture 1 comes before the file in the way, so its absence shows that the names are checked
  // before the first write.
  EXPECT_FALSE(fs::exists(folder / "report_Page_1_Image_0001.png"));
  const Json all = call(session, "doc_export_all_images", {{"doc", doc}, {"folder", "pics"}, {"overwrite", true}});
  const auto entry = [&](int page, const char* name, int width, int height) {
    return Json{{"height", height}, {"page", page}, {"path", (folder / name).string()}, {"width", width}};
  };
  // Object 10 is listed for page 1 only, though page 2 has it too. The skipped JBIG2 picture takes
  // no number and isn't in count, so the picture of page 3 is number 3.
  EXPECT_EQ(compact_json(all),
            compact_json(
                Json{{"count", 3},
                     {"files",
                      {entry(1, "report_Page_1_Image_0001.png", 2, 3), entry(1, "report_Page_1_Image_0002.png", 4, 1),
                       entry(3, "report_Page_3_Image_0003.png", 1, 1)}},
                     {"skipped", {{{"object", 12}, {"page", 2}, {"reason", "JBIG2 images can't be exported yet"}}}}}));
  for (const Json& file : all["files"]) {
    EXPECT_EQ(decoded_size(file["path"].get<std::string>()),
              (std::pair{file["width"].get<std::uint32_t>(), file["height"].get<std::uint32_t>()}))
        << file;
  }

  // min_size against the shorter side; below 0 it is 0; a page list picks
  // the pages and numbering starts again with the export.
  const auto names = [&](const Json& args) {
    Json with = args;
    with["doc"] = doc;
    with["folder"] = "sel";
    with["overwrite"] = true;  // each call writes the same names again
    std::vector<std::string> out;
    // Held in a variable because the loop keeps a reference into it; before C++23 a temporary here
    // would be gone before the first step.
    const Json out_json = call(session, "doc_export_all_images", with);
    for (const Json& file : out_json["files"])
      out.push_back(fs::path(file["path"].get<std::string>()).filename().string());
    return out;
  };
  // The shorter sides are 2, 1 and 1, so only the RGB picture reaches 2.
  EXPECT_EQ(names(Json{{"min_size", 2}}), std::vector<std::string>{"report_Page_1_Image_0001.png"});
  EXPECT_EQ(names(Json{{"min_size", -10}}).size(), 3u);
  // Needs more than 32 bits: cut down to its low 32, this value would be 0 and let all three
  // pictures through.
  EXPECT_EQ(names(Json{{"min_size", std::int64_t{1} << 40}}), std::vector<std::string>{});
  // With page 1 not asked for, the shared RGB picture counts as page 2's, and the pages go in the
  // order given.
  EXPECT_EQ(names(Json{{"pages", {3, 2}}}),
            (std::vector<std::string>{"report_Page_3_Image_0001.png", "report_Page_2_Image_0002.png"}));

  const Json none = call(session, "doc_export_all_images",
                         {{"doc", open_named(session, "blank.pdf", test::numbered_pdf(1))}, {"folder", "none"}});
  // A document without pictures is no error: both lists are present and empty.
  EXPECT_EQ(compact_json(none), R"({"count":0,"files":[],"skipped":[]})");

  { std::ofstream(temp.path() / "taken") << "a file"; }
  // A name beside the root that nothing else on the machine uses.
  const std::string outside = temp.path().filename().string() + "-outside";
  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"doc", doc}}, "doc_export_all_images: missing argument folder"},
      {{{"doc", doc}, {"folder", "x"}, {"pages", {4}}}, "page 4 is out of range: the document has 3 pages"},
      {{{"doc", doc}, {"folder", "../" + outside}},
       "../" + outside + " is outside the allowed directory " + fs::canonical(temp.path()).string()},
      {{{"doc", doc}, {"folder", "taken/sub"}},
       (fs::canonical(temp.path()) / "taken" / "sub").string() + ": Not a directory"},
      {{{"doc", doc}, {"folder", "y"}, {"min_size", "2"}}, "min_size must be an integer"},
  };
  for (const auto& row : refused)
    EXPECT_EQ(refusal(session, "doc_export_all_images", row.args), row.message) << row.args;
  EXPECT_FALSE(fs::exists(temp.path().parent_path() / outside));
  // The page list is checked before the folder is made, so the row with page 4 leaves no x behind.
  EXPECT_FALSE(fs::exists(temp.path() / "x"));

  // Unsaved edits count: without page 1 the RGB picture is page 1's.
  call(session, "page_delete", {{"doc", doc}, {"pages", {1}}});
  // The old page 2 is now page 1, so its RGB picture and its skipped one are both reported there.
  const Json edited = call(session, "doc_export_all_images", {{"doc", doc}, {"folder", "edited"}});
  EXPECT_EQ(edited["files"][0]["page"], 1);
  EXPECT_EQ(edited["files"][0]["width"], 2);
  EXPECT_EQ(edited["skipped"][0]["page"], 1);
}

// The pictures pdfimages -list gives per page (type image, each object
// once, under the first page that draws it): width, height and whether the
// data is JPEG.
using PagePictures = std::map<int, std::multiset<std::tuple<int, int, std::string>>>;

PagePictures pdfimages_pictures(const fs::path& pdf) {
  const auto run = testkit::run_tool({"pdfimages", "-list", pdf.string()}, {.seconds = 60});
  PagePictures out;
  std::set<int> seen;
  std::istringstream lines(run.out);
  std::string line;
  for (int row = 0; std::getline(lines, line); ++row) {
    // The first two rows are the column titles and a line of dashes.
    if (row < 2) continue;
    std::istringstream cells(line);
    int page = 0, num = 0, width = 0, height = 0, comp = 0, bpc = 0, object = 0;
    std::string type, color, enc, interp;
    cells >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
    // Rows of another type, such as smask, are passed over before their object number is noted as
    // seen.
    if (type != "image" || !seen.insert(object).second) continue;
    // JPEG data counts as jpg and the rest as png, to match the extensions of the exported files.
    out[page].insert({width, height, enc == "jpeg" ? "jpg" : "png"});
  }
  return out;
}

TEST(ExportTools, CorpusPicturesMatchPdfimages) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
  for (const char* name : {"opf__veraPDFHiRes.pdf", "pdfium__simple_thumbnail.pdf"}) {
    SCOPED_TRACE(name);
    const fs::path pdf = testkit::corpus_dir() / name;
    Session session;
    const testkit::ScratchDir temp;
    ASSERT_TRUE(session.with_root(temp.path()).ok());
    const Json out = call(session, "doc_export_all_images",
                          {{"doc", open_named(session, name, testkit::read_file(pdf))}, {"folder", "."}});
    PagePictures ours;
    for (const Json& file : out["files"]) {
      const fs::path path = file["path"].get<std::string>();
      ours[file["page"].get<int>()].insert(
          {file["width"].get<int>(), file["height"].get<int>(), path.extension().string().substr(1)});
      EXPECT_EQ(decoded_size(path),
                (std::pair{file["width"].get<std::uint32_t>(), file["height"].get<std::uint32_t>()}));
    }
    // The order within a page doesn't count, but the page, the number of equal pictures and the
    // kind do. A page without pictures has no entry on either side.
    EXPECT_EQ(ours, pdfimages_pictures(pdf));
    EXPECT_EQ(out["skipped"], Json::array());
  }
}

}  // namespace
}  // namespace vl::automation
