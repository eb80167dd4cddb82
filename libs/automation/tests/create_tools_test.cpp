// doc_create and doc_create_multiple over files in a confined folder.
#include <gtest/gtest.h>

#include "imaging/encode_image.hpp"
#include "testkit/corpus.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::call;
using test::refusal;

// Makes a PNG whose RGBA bytes are all 200. Width is widened to size_t before the multiplication,
// so the product isn't cut to 32 bits; 144 × 72 pixels take 41,472 bytes.
base::ByteVec png(std::uint32_t width, std::uint32_t height) {
  base::ByteVec rgba(std::size_t{width} * height * 4, 200);
  return imaging::encode_image(width, height, rgba, imaging::ImageFormat::Png, 90).value();
}

// A session confined to a folder holding a.pdf (3 pages), scan.png,
// photo.png, notes.txt and letter.doc.
struct Workspace {
  // Members are destroyed in reverse order, so the session goes before the folder it is confined
  // to.
  testkit::ScratchDir folder;
  Session session;
  Workspace() {
    EXPECT_TRUE(testkit::write_file(folder / "a.pdf", test::numbered_pdf(3)));
    EXPECT_TRUE(testkit::write_file(folder / "scan.png", png(144, 72)));
    EXPECT_TRUE(testkit::write_file(folder / "photo.png", png(10, 10)));
    EXPECT_TRUE(testkit::write_file(folder / "notes.txt", base::as_bytes("first line\nsecond line")));
    EXPECT_TRUE(testkit::write_file(folder / "letter.doc", base::as_bytes("\xD0\xCF\x11\xE0")));
    // Gives the refusal test a path that exists but isn't a file.
    fs::create_directory(folder / "sub");
    EXPECT_TRUE(session.with_root(folder.path()).ok());
  }
};

TEST(CreateTools, DocCreateNamesAndPages) {
  Workspace w;
  struct Case {
    Json args;
    std::string name;
    std::uint64_t pages;
  };
  // One image or a text file lends its stem to the name, and several images give Images.pdf. Text
  // passed directly wins over a path beside it, hence Text.pdf. A given name is used as it stands,
  // with no .pdf added, and zero pages becomes one.
  const Case cases[] = {
      {{{"from", "blank"}}, "Untitled.pdf", 1},
      {{{"from", "blank"}, {"pages", 0}}, "Untitled.pdf", 1},
      {{{"from", "blank"}, {"pages", 3}, {"width", 200}, {"height", 300}}, "Untitled.pdf", 3},
      {{{"from", "images"}, {"paths", {"scan.png"}}}, "scan.pdf", 1},
      {{{"from", "images"}, {"paths", {"scan.png", "photo.png"}}}, "Images.pdf", 2},
      {{{"from", "images"}, {"paths", {"scan.png"}}, {"name", "Report"}}, "Report", 1},
      {{{"from", "text"}, {"text", "hello"}, {"path", "notes.txt"}}, "Text.pdf", 1},
      {{{"from", "text"}, {"path", "notes.txt"}}, "notes.pdf", 1},
  };
  for (const Case& c : cases) {
    const Json summary = call(w.session, "doc_create", c.args);
    EXPECT_EQ(summary["name"], c.name) << c.args.dump();
    EXPECT_EQ(summary["pages"], c.pages) << c.args.dump();
    // A created document has no file yet, so it has a null path and counts as changed from the
    // start.
    EXPECT_EQ(summary["dirty"], true);
    EXPECT_TRUE(summary["path"].is_null());
  }
}

// Text outside WinAnsiEncoding is kept (installed fonts embedded); what no
// installed font has is named in the result instead of vanishing.
TEST(CreateTools, DocCreateTextWarnsOfCharactersNoFontHas) {
  Workspace w;
  const std::string warning = "1 characters could not be shown (no installed font has them): U+10FFFD";
  EXPECT_TRUE(testkit::write_file(w.folder / "odd.txt", base::as_bytes("\xCE\xB1 \xF4\x8F\xBF\xBD")));
  struct Case {
    Json args;
    Json warnings;  // null: no warnings key
  };
  // The first row passes only where the installed fonts cover Greek, Cyrillic and Japanese
  // characters.
  const Case cases[] = {
      {{{"from", "text"}, {"text", "\xCE\xB1\xCE\xB2 \xD0\x96 \xE6\x97\xA5"}}, nullptr},
      {{{"from", "text"}, {"text", "a \xF4\x8F\xBF\xBD"}}, Json::array({warning})},
      {{{"from", "text"}, {"path", "odd.txt"}}, Json::array({warning})},
  };
  for (const Case& c : cases) {
    const Json summary = call(w.session, "doc_create", c.args);
    EXPECT_EQ(summary["pages"], 1) << c.args.dump();
    // The key is left out when there is nothing to warn of. It must be looked for first, because
    // operator[] on a const Json may not be given a missing key.
    EXPECT_EQ(summary.contains("warnings") ? summary["warnings"] : Json(nullptr), c.warnings) << c.args.dump();
  }
  // In a combined document the warning starts with the name of the file it came from; a.pdf adds
  // none.
  const Json combined = call(w.session, "doc_create_multiple", {{"paths", {"a.pdf", "odd.txt"}}});
  EXPECT_EQ(combined["warnings"], Json::array({"odd.txt: " + warning}));
}

TEST(CreateTools, DocCreateRefusals) {
  Workspace w;
  // The message names the resolved path, so the expected one is resolved too, in case the scratch
  // folder is reached through a symbolic link.
  const std::string sub = (fs::canonical(w.folder.path()) / "sub").string();
  struct Case {
    Json args;
    std::string message;
  };
  const Case cases[] = {
      {{{"from", "pdf"}}, "unknown source pdf"},
      {{{"from", "text"}}, "text needs `text` or `path`"},
      {{{"from", "images"}, {"paths", {"letter.doc"}}},
       "letter.doc: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"},
      {{{"from", "images"}, {"paths", {"sub"}}}, sub + ": not a regular file"},
      {{{"from", "images"}, {"paths", {"scan.png"}}, {"dpi", 5000}}, "image DPI must be finite and between 1 and 1200"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(w.session, "doc_create", c.args), c.message) << c.args.dump();
}

TEST(CreateTools, DocCreateMultipleCombines) {
  Workspace w;
  // The page ranges pair with the paths by position. "2-3" takes two of the three pages of a.pdf,
  // null takes the whole image, and the 5 beside the text file leaves its one page in, which makes
  // 2 + 1 + 1 = 4.
  const Json result = call(w.session, "doc_create_multiple",
                           {{"paths", {"a.pdf", "scan.png", "notes.txt"}}, {"pages", {"2-3", nullptr, 5}}});
  ASSERT_TRUE(result.contains("document"));
  EXPECT_EQ(result["document"]["pages"], 4);  // two of a.pdf, the image, the text
  EXPECT_EQ(result["document"]["name"], "Combined");
  // With `out` the result goes to that file, and the reply describes no open document.
  const Json written = call(w.session, "doc_create_multiple", {{"paths", {"scan.png"}}, {"out", "out.pdf"}});
  EXPECT_TRUE(fs::exists(w.folder / "out.pdf"));
  EXPECT_FALSE(written.contains("document"));

  // One entry over the limit of 1000; the empty list in the table is the case below the minimum.
  // Json::array() is spelled out there because empty braces don't make an array.
  std::vector<std::string> many(1001, "a.pdf");
  struct Case {
    Json args;
    std::string message;
  };
  const Case cases[] = {
      {{{"paths", Json::array()}}, "paths must list 1 to 1000 files"},
      {{{"paths", many}}, "paths must list 1 to 1000 files"},
      {{{"paths", {"a.pdf"}}, {"mode", "zip"}}, "mode must be \"combine\" or \"separate\", not zip"},
      {{{"paths", {"a.pdf", "scan.png"}}, {"pages", {"1"}}}, "pages must list a range (or null) for each path"},
      {{{"paths", {"a.pdf", "letter.doc"}}},
       "couldn't use letter.doc: this file type can't be converted; use a PDF, an image or a .txt file"},
  };
  // A list of ranges must be as long as the list of paths, and one unusable file refuses the whole
  // combined document, unlike in separate mode.
  for (const Case& c : cases) EXPECT_EQ(refusal(w.session, "doc_create_multiple", c.args), c.message);
}

TEST(CreateTools, DocCreateMultipleSeparate) {
  Workspace w;
  fs::create_directory(w.folder / "out");
  // Takes the name that scan.png would get, so the output has to move to "scan (2).pdf" and this
  // file must keep its content.
  ASSERT_TRUE(testkit::write_file(w.folder / "out" / "scan.pdf", base::as_bytes("taken")));
  const Json result =
      call(w.session, "doc_create_multiple",
           {{"paths", {"scan.png", "a.pdf", "letter.doc", "notes.txt"}}, {"mode", "separate"}, {"out_dir", "out"}});
  // Entries follow the order of the paths. A PDF is skipped and an unusable file carries its own
  // error, yet the text file after them is still converted, so a caller has to look at each entry
  // to learn what was written.
  const Json& files = result["files"];
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(fs::path(files[0]["output"].get<std::string>()).filename(), "scan (2).pdf");
  EXPECT_EQ(files[0]["path"], "scan.png");
  EXPECT_GT(files[0]["bytes"].get<std::uint64_t>(), 0u);
  EXPECT_EQ(files[1], (Json{{"path", "a.pdf"}, {"skipped", "already a PDF"}}));
  EXPECT_EQ(files[2]["error"],
            "couldn't use letter.doc: this file type can't be converted; use a PDF, an image or a .txt file");
  EXPECT_EQ(fs::path(files[3]["output"].get<std::string>()).filename(), "notes.pdf");
  EXPECT_EQ(testkit::read_file(w.folder / "out" / "scan.pdf"), base::to_vec("taken"));
}

}  // namespace
}  // namespace vl::automation
