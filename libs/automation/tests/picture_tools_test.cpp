// The tools that put pictures on pages and change the images a page draws:
// picture files read under their rules, added images placed and replaced
// in one undo step, the page's own images listed and changed, pictures as
// watermarks and backgrounds, pictures in buttons; every picture tool
// takes every picture format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/encode_image.hpp"
#include "output_files.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

using test::write_png;

// A fresh folder, session and two-page document for each test. Members are destroyed in reverse
// order, so the folder outlives the session that was given paths inside it.
struct Fixture {
  testkit::ScratchDir dir;
  Session session;
  Json doc;
  Fixture() {
    // The two pictures differ in pixel size, so a test can tell from "pixels" alone which of them
    // a page draws.
    write_png(dir / "wide.png", 400, 200);
    write_png(dir / "small.png", 20, 10);
    doc = test::open_pdf(session, test::numbered_pdf(2));
  }
  // Builds the path without looking for the file, so tests can also use it to name one that
  // doesn't exist.
  std::string path(const char* name) const { return (dir / name).string(); }
};

TEST(PictureTools, AddedPicturesPlacedListedAndReplacedInOneStep) {
  Fixture f;
  // Centred at its natural size on the 612 × 792 page.
  Json added = call(f.session, "page_add_image", {{"doc", f.doc}, {"page", 1}, {"path", f.path("wide.png")}});
  EXPECT_EQ(added["undo"], "Add image");
  EXPECT_EQ(added["index"], 1);
  // One pixel takes one point here. The left edge is (612 - 400) / 2 = 106 and the bottom edge
  // (792 - 200) / 2 = 296; adding 400 and 200 gives 506 and 496.
  EXPECT_EQ(added["rect"], Json::parse("[106.0,296.0,506.0,496.0]"));
  added = call(f.session, "page_add_image",
               {{"doc", f.doc}, {"page", 1}, {"path", f.path("small.png")}, {"rect", {72, 72, 172, 122}}});
  // Added items are numbered from 1 on their page, in the order they were added.
  EXPECT_EQ(added["index"], 2);
  EXPECT_EQ(added["rect"], Json::parse("[72.0,72.0,172.0,122.0]"));
  // The array counts from 0 and the index from 1, so the second entry is the item with index 2.
  EXPECT_EQ(call(f.session, "content_list", {{"doc", f.doc}})["items"][1],
            Json::parse(R"j({"index":2,"page":1,"rect":[72.0,72.0,172.0,122.0],"type":"image"})j"));

  // A new picture and a turn are one undo step.
  const Json changed = call(f.session, "content_update",
                            {{"doc", f.doc}, {"page", 1}, {"index", 2}, {"rotate", 90}, {"image", f.path("wide.png")}});
  EXPECT_EQ(changed["undo"], "Edit content");
  const Json images = call(f.session, "page_images", {{"doc", f.doc}, {"page", 1}});
  ASSERT_EQ(images["count"], 2);
  // The replaced picture is still second in the list but now has the pixels of wide.png, so the
  // change was made in place and added no third image.
  EXPECT_EQ(images["images"][1]["pixels"], Json::parse("[400,200]"));
  EXPECT_EQ(call(f.session, "edit_undo", {{"doc", f.doc}})["undone"], "Edit content");
  EXPECT_EQ(call(f.session, "page_images", {{"doc", f.doc}, {"page", 1}})["images"][1]["pixels"],
            Json::parse("[20,10]"));
  // The next step back is already the second "Add image", so the picture and the turn together had
  // recorded one step.
  EXPECT_EQ(call(f.session, "edit_undo", {{"doc", f.doc}})["undone"], "Add image");
}

TEST(PictureTools, PictureFileRules) {
  Fixture f;
  std::filesystem::create_directory(f.dir / "folder");
  {
    // Past the size rule without taking the disk: a sparse file.
    std::ofstream big(f.dir / "big.png", std::ios::binary);
    // Seeking to the limit and writing one byte gives a file of exactly one byte more than
    // allowed, the smallest size that must be refused.
    big.seekp(static_cast<std::streamoff>(kMaxPictureBytes));
    big.put('x');
  }
  {
    // The name ends in .png but the content is plain text: the picture format has to be found from
    // the bytes, not from the extension.
    std::ofstream text(f.dir / "notes.png", std::ios::binary);
    text << "not a picture";
  }
  // The first two messages give the full path, while the unreadable picture is named by its file
  // name alone. In the last row 1e39 is a finite double but lies beyond the largest float, about
  // 3.4e38.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {{{"path", f.path("folder")}}, f.path("folder") + ": not a regular file"},
      {{{"path", f.path("big.png")}}, f.path("big.png") + ": larger than 64 MiB"},
      {{{"path", f.path("notes.png")}}, "couldn't use notes.png: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"},
      {{{"path", f.path("small.png")}, {"rect", {0, 0, 1e39, 10}}}, "rect must be finite and within 10,000,000 points"},
  };
  for (const auto& c : cases) {
    Json args = c.args;
    // Document and page are the same for all rows, so they are filled in here and the table shows
    // just what differs.
    args["doc"] = f.doc;
    args["page"] = 1;
    EXPECT_EQ(refusal(f.session, "page_add_image", args), c.message) << args.dump();
  }
  // The watermark tool applies the same file rule with the same words, although its argument is
  // called file and not path.
  EXPECT_EQ(refusal(f.session, "doc_watermark", {{"doc", f.doc}, {"file", f.path("folder")}}),
            f.path("folder") + ": not a regular file");
  // Nothing was recorded in this session, so none of the refused calls left a half-finished step
  // behind.
  EXPECT_EQ(refusal(f.session, "edit_undo", {{"doc", f.doc}}), "nothing to undo");
}

TEST(PictureTools, PageImagesListedAndChanged) {
  Fixture f;
  call(f.session, "page_add_image",
       {{"doc", f.doc}, {"page", 2}, {"path", f.path("small.png")}, {"rect", {100, 100, 200, 150}}});
  const Json listed = call(f.session, "page_images", {{"doc", f.doc}, {"page", 2}});
  // The part of the name after its first five characters is not fixed, so it is taken from the
  // result and put behind the expected "VLImg". A name with another beginning still fails, because
  // the prefix itself is not copied.
  EXPECT_EQ(listed, Json::parse(R"j({"count":1,"page":2,"images":[{"image":1,"kind":"image",
            "name":"VLImg)j" + listed["images"][0]["name"].get<std::string>().substr(5) +
                                R"j(","pixels":[20,10],"rect":[100.0,100.0,200.0,150.0]}]})j"));
  // Images count from 1, so 2 is the first number past the end on a page with one image.
  EXPECT_EQ(refusal(f.session, "image_edit", {{"doc", f.doc}, {"page", 2}, {"image", 2}, {"action", "delete"}}),
            "image 2 is out of range: page 2 has 1 images");
  EXPECT_EQ(refusal(f.session, "image_edit", {{"doc", f.doc}, {"page", 2}, {"image", 1}, {"action", "move"}}),
            "move needs rect: 4 numbers");
  // Action words are matched with their case: "move" is accepted below.
  EXPECT_EQ(refusal(f.session, "image_edit", {{"doc", f.doc}, {"page", 2}, {"image", 1}, {"action", "Move"}}),
            "unknown action \"Move\"");
  EXPECT_EQ(
      call(f.session, "image_edit",
           {{"doc", f.doc}, {"page", 2}, {"image", 1}, {"action", "move"}, {"rect", {300, 300, 400, 350}}})["undo"],
      "Move image");
  // The rect is replaced, not added to: the image now lies exactly where the call put it, still
  // 100 by 50 points.
  EXPECT_EQ(call(f.session, "page_images", {{"doc", f.doc}, {"page", 2}})["images"][0]["rect"],
            Json::parse("[300.0,300.0,400.0,350.0]"));
  EXPECT_EQ(call(f.session, "image_edit", {{"doc", f.doc}, {"page", 2}, {"image", 1}, {"action", "delete"}})["undo"],
            "Delete image");
  // The image just deleted was the page's only one, so the list is empty rather than refused.
  EXPECT_EQ(call(f.session, "page_images", {{"doc", f.doc}, {"page", 2}})["count"], 0);
}

TEST(PictureTools, PicturesAsWatermarkAndBackground) {
  Fixture f;
  // Another PDF's second page as the background, a picture as the
  // watermark (no text needed).
  ASSERT_TRUE(testkit::write_file(f.dir / "other.pdf", test::numbered_pdf(2)));
  EXPECT_EQ(
      call(f.session, "doc_background", {{"doc", f.doc}, {"file", f.path("other.pdf")}, {"file_page", 2}})["undo"],
      "Add background");
  EXPECT_EQ(call(f.session, "doc_watermark", {{"doc", f.doc}, {"file", f.path("wide.png")}})["undo"], "Add watermark");
  // The file has two pages, so 3 is the first page number that can't be used.
  EXPECT_EQ(refusal(f.session, "doc_background", {{"doc", f.doc}, {"file", f.path("other.pdf")}, {"file_page", 3}}),
            "page 3 does not exist");
  const std::vector<std::string> texts = test::page_texts(f.session, f.doc);
  // Both entries are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(texts.size(), 2u);
  // The other file's "Page 2" lies under this page's own "Page 1".
  EXPECT_NE(texts[0].find('2'), std::string::npos) << texts[0];
  // Page 2 has "Page 2" both as its own text and as the background. A 1 here would mean that the
  // wrong page of the other file was used.
  EXPECT_EQ(texts[1].find('1'), std::string::npos) << texts[1];
}

// A picture file of the image readers' own test files.
std::string sample(const char* name) {
  // VL_SOURCE_DIR is set when the tests are built, so the samples are found whatever folder the
  // tests run in.
  return (std::filesystem::path(VL_SOURCE_DIR) / "libs/create/tests/data" / name).string();
}

TEST(PictureTools, EveryToolTakesEveryFormat) {
  Fixture f;
  EXPECT_EQ(call(f.session, "page_add_image", {{"doc", f.doc}, {"page", 1}, {"path", sample("pal8.bmp")}})["undo"],
            "Add image");
  // Replaces the BMP just added, which is index 1, with a TIFF. The page still has one image
  // afterwards.
  EXPECT_EQ(call(f.session, "content_update",
                 {{"doc", f.doc}, {"page", 1}, {"index", 1}, {"image", sample("gray8.tif")}})["undo"],
            "Edit content");
  EXPECT_EQ(call(f.session, "doc_watermark", {{"doc", f.doc}, {"file", sample("gray.gif")}})["undo"], "Add watermark");
  EXPECT_EQ(call(f.session, "doc_background", {{"doc", f.doc}, {"file", sample("rgb300.png")}})["undo"],
            "Add background");
  const Json images = call(f.session, "page_images", {{"doc", f.doc}, {"page", 1}});
  // Three although four files were used: the replaced picture, the watermark and the background.
  EXPECT_EQ(images["count"], 3);
}

TEST(PictureTools, PicturesInButtons) {
  Fixture f;
  // No name is given, so the field is named after its type and a number. The rows below refer to
  // these names.
  EXPECT_EQ(call(f.session, "form_add_field",
                 {{"doc", f.doc}, {"page", 1}, {"type", "button"}, {"rect", {72, 72, 172, 122}}})["field"],
            "Button1");
  // A field that can't hold a picture, needed for the refusal by field type.
  EXPECT_EQ(call(f.session, "form_add_field",
                 {{"doc", f.doc}, {"page", 1}, {"type", "text"}, {"rect", {72, 172, 172, 192}}})["field"],
            "Text1");
  const struct {
    Json args;
    std::string message;
  } refusals[] = {
      {{{"field", "Button1"}, {"path", f.path("missing.png")}}, f.path("missing.png") + ": no such file"},
      {{{"field", "Nobody"}, {"path", f.path("small.png")}}, "there is no field named Nobody"},
      {{{"field", "Text1"}, {"path", f.path("small.png")}}, "Text1 is not a button or image field"},
      {{{"path", f.path("small.png")}}, "form_set_image: missing argument field"},
  };
  // The document is added here. The last row leaves out the field, and its message starts with the
  // tool's name.
  for (const auto& row : refusals) {
    Json args = row.args;
    args["doc"] = f.doc;
    EXPECT_EQ(refusal(f.session, "form_set_image", args), row.message) << args.dump();
  }
  const Json set =
      call(f.session, "form_set_image", {{"doc", f.doc}, {"field", "Button1"}, {"path", sample("rgb24.bmp")}});
  EXPECT_EQ(set["undo"], "Set the image of Button1");
  // The refusals recorded no step of their own.
  EXPECT_EQ(call(f.session, "edit_undo", {{"doc", f.doc}})["undone"], "Set the image of Button1");
  // Fields were added in the order button, text, so this takes back the text field. Button1 stays.
  EXPECT_EQ(call(f.session, "edit_undo", {{"doc", f.doc}})["undone"], "Add field");
}

}  // namespace
}  // namespace vl::automation
