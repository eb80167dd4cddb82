/*
 * Drives the tools that add, list, change and delete text and image items on PDF pages through a
 * Session, and checks their JSON replies. Each test opens one document in a new session and passes
 * its id to the later calls, so the result of a call depends on the edits before it. A successful
 * edit names its undo step, and refusals are compared as whole messages. The tools count pages and
 * items from 1, while the library call that prepares the image file counts pages from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "edit/added.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Two numbered pages; the first carries an added 2 × 2 image item.
base::ByteVec with_image_item() {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)));
  cos::Document doc = std::move(loaded).value();
  cos::Dictionary image;
  image.set("Type", cos::Object::name("XObject"));
  image.set("Subtype", cos::Object::name("Image"));
  image.set("Width", cos::Object(2));
  image.set("Height", cos::Object(2));
  image.set("ColorSpace", cos::Object::name("DeviceGray"));
  image.set("BitsPerComponent", cos::Object(8));
  // The stream goes into the document first because the item refers to it by object id. Its four
  // bytes are one grey sample of 8 bits for each of the 2 × 2 pixels, so a change of size or depth
  // needs another byte count.
  const cos::ObjectId id = doc.add_object(cos::Stream(image, base::ByteVec{0, 255, 255, 0})).value();
  EXPECT_TRUE(edit::added::add_item(doc, 0, edit::added::ImageItem::with_image({100, 100, 200, 200}, id)).ok());
  return doc.save(cos::SaveOptions::defaults()).value().bytes;
}

TEST(ContentTools, AddListUpdateDelete) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(2));
  // With a point and no width the box is 200 points wide: 72 to 272 in the list below.
  Json added = call(session, "page_add_text", {{"doc", doc}, {"page", 2}, {"text", "Note"}, {"at", {72, 72}}});
  EXPECT_EQ(added["undo"], "Add text");
  EXPECT_EQ(added["index"], 1);
  // The y values come bottom first, 200 then 100, and are listed as 100 to 124: the corners are
  // put in order and the height becomes one line, 1.2 × 20. ARIAL is accepted in capitals and
  // stands for Helvetica.
  added = call(session, "page_add_text",
               {{"doc", doc},
                {"page", 2},
                {"text", "Two"},
                {"rect", {72, 200, 300, 100}},
                {"font", "ARIAL"},
                {"bold", true},
                {"size", 20},
                {"align", "centre"}});
  EXPECT_EQ(added["index"], 2);
  const Json listed = call(session, "content_list", {{"doc", doc}});
  EXPECT_EQ(listed["count"], 2);
  // The box keeps its top-left and holds the one line the text needs:
  // 1.2 × 12 points.
  EXPECT_EQ(listed["items"][0], Json::parse(R"j({"bold":false,"font":"Helvetica","index":1,"italic":false,"page":2,
            "rect":[72.0,72.0,272.0,86.4],"size":12.0,"text":"Note","type":"text"})j"));
  EXPECT_EQ(listed["items"][1]["font"], "Helvetica");
  EXPECT_EQ(listed["items"][1]["bold"], true);
  EXPECT_EQ(listed["items"][1]["rect"], Json::parse("[72.0,100.0,300.0,124.0]"));

  EXPECT_EQ(call(session, "content_update", {{"doc", doc}, {"page", 2}, {"index", 1}, {"text", "Changed"}})["undo"],
            "Edit content");
  EXPECT_EQ(call(session, "content_list", {{"doc", doc}})["items"][0]["text"], "Changed");
  // The second text must survive this delete and move to the head of the list.
  EXPECT_EQ(call(session, "content_delete", {{"doc", doc}, {"page", 2}, {"index", 1}})["undo"], "Delete content");
  EXPECT_EQ(call(session, "content_list", {{"doc", doc}})["items"][0]["text"], "Two");
}

TEST(ContentTools, RefusalsRecordNothing) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(2));
  call(session, "page_add_text", {{"doc", doc}, {"page", 1}, {"text", "Note"}, {"at", {72, 72}}});
  // 1e39 is above the largest float, about 3.4e38, while 1e8 fits in a float but is ten times the
  // limit, so both halves of the rule are covered. A refused font is named in lower case, a
  // refused align as it was passed.
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } cases[] = {
      {"page_add_text", {{"doc", doc}, {"page", 1}, {"text", "x"}}, "pass at [x, y] (the text's top-left) or rect"},
      {"page_add_text", {{"doc", doc}, {"page", 1}, {"text", "x"}, {"at", {1, "y"}}}, "at must be [x, y]"},
      // Narrowed to single precision such a value would be infinite.
      {"page_add_text",
       {{"doc", doc}, {"page", 1}, {"text", "x"}, {"rect", {0, 0, 1e39, 10}}},
       "rect must be finite and within 10,000,000 points"},
      {"page_add_text",
       {{"doc", doc}, {"page", 1}, {"text", "x"}, {"at", {0, 0}}, {"width", 1e8}},
       "width must be finite and within 10,000,000 points"},
      {"page_add_text",
       {{"doc", doc}, {"page", 1}, {"text", "x"}, {"at", {0, 0}}, {"font", "Papyrus"}},
       "unknown font papyrus (helvetica, times, courier)"},
      {"page_add_text",
       {{"doc", doc}, {"page", 1}, {"text", "x"}, {"at", {0, 0}}, {"align", "Center"}},
       "unknown align Center"},
      {"page_add_text",
       {{"doc", doc}, {"page", 1}, {"text", "\u03A9"}, {"at", {0, 0}}},
       "the standard fonts can't draw \"\u03A9\" (U+03A9); only Western European characters can be added as text for "
       "now"},
      {"content_update", {{"doc", doc}, {"page", 1}, {"index", 2}}, "page 1 has no added item 2 (see content_list)"},
      {"content_update",
       {{"doc", doc}, {"page", 1}, {"index", 1}, {"rotate", 0}},
       "rotate, flip, crop and image apply to images"},
      // Nothing would change: no undo step either.
      {"content_update", {{"doc", doc}, {"page", 1}, {"index", 1}}, "nothing to change"},
      {"content_update", {{"doc", doc}, {"page", 1}, {"index", 1}, {"text", "Note"}}, "nothing to change"},
      {"content_delete", {{"doc", doc}, {"page", 2}, {"index", 1}}, "page 2 has no added item 1 (see content_list)"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(session, c.tool, c.args), c.message) << c.tool << " " << c.args.dump();
  // A step recorded by a refused update or delete would be undone first and show its own label
  // here.
  EXPECT_EQ(call(session, "edit_undo", {{"doc", doc}})["undone"], "Add text");
}

TEST(ContentTools, ImageTurnsFlipsAndCrops) {
  Session session;
  const Json doc = test::open_pdf(session, with_image_item());
  EXPECT_EQ(refusal(session, "content_update", {{"doc", doc}, {"page", 1}, {"index", 1}, {"text", "x"}}),
            "images have no text");
  EXPECT_EQ(refusal(session, "content_update", {{"doc", doc}, {"page", 1}, {"index", 1}, {"rotate", 45}}),
            "rotate must be a multiple of 90");
  // The flip is compared with the item's present state, so false on an unflipped image is no edit.
  EXPECT_EQ(refusal(session, "content_update", {{"doc", doc}, {"page", 1}, {"index", 1}, {"flip_h", false}}),
            "nothing to change");
  EXPECT_EQ(call(session, "content_update",
                 {{"doc", doc},
                  {"page", 1},
                  {"index", 1},
                  {"rotate", -90},
                  {"flip_h", true},
                  {"crop", {0.1, 0, 0, 0.2}}})["undo"],
            "Edit content");
  // content_list gives an image's place but not its turn, flip or crop, so these are read from the
  // session's parsed document. The size is asserted because items[0] is used right after it.
  auto parsed = session.engine().parsed_document(doc.get<engine::DocumentId>());
  ASSERT_TRUE(parsed.ok());
  const auto items = edit::added::list_added_items(**parsed);
  ASSERT_EQ(items.size(), 1u);
  const edit::added::ImageItem& image = *items[0].item.image();
  // Turns are stored as 0 to 3 quarter turns: -90 degrees is the same as 270, which is 3 × 90.
  EXPECT_EQ(image.quarter_turns, 3);
  EXPECT_TRUE(image.flip_h);
  EXPECT_EQ(image.crop, (std::array<double, 4>{0.1, 0, 0, 0.2}));
  // The stored rectangle counts up from the bottom of the page, the listed one down from the top.
  // On a page 792 points high, 100 to 200 becomes 792 - 200 = 592 to 792 - 100 = 692.
  EXPECT_EQ(call(session, "content_list", {{"doc", doc}})["items"][0],
            Json::parse(R"j({"index":1,"page":1,"rect":[100.0,592.0,200.0,692.0],"type":"image"})j"));
}

}  // namespace
}  // namespace vl::automation
