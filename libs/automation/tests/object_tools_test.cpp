// object_list and object_move: a page's movable objects listed with their
// references and the document's generation, moved together in one undo
// step, and every argument refused before anything changes.
#include <gtest/gtest.h>

#include "imaging/encode_image.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// A session with one page that holds a line of its own text and an image placed by page_add_image,
// so that the two kinds of object, text and added, can be listed and moved together.
struct Fixture {
  testkit::ScratchDir dir;
  Session session;
  Json doc;
  Fixture() {
    // 20 by 10 pixels at four bytes each, 800 bytes of one value. The first factor is a size_t so
    // that the product is not computed as int.
    const base::ByteVec rgba(std::size_t{20} * 10 * 4, 0xC0);
    EXPECT_TRUE(testkit::write_file(dir / "small.png",
                                    imaging::encode_image(20, 10, rgba, imaging::ImageFormat::Png, 90).value()));
    doc = test::open_pdf(session, test::text_pdf({"Quarterly report"}));
    // The rectangle is left, top, right, bottom in displayed points: 100 by 50, the same 2 to 1
    // shape as the image.
    call(session, "page_add_image",
         {{"doc", doc}, {"page", 1}, {"path", (dir / "small.png").string()}, {"rect", {72, 300, 172, 350}}});
  }
  // Asks again on each call, so the reply reflects the document as it is now, with its current
  // generation.
  Json list() { return call(session, "object_list", {{"doc", doc}, {"page", 1}}); }
};

TEST(ObjectTools, ListedMovedTogetherAndUndoneInOneStep) {
  Fixture f;
  const Json before = f.list();
  ASSERT_EQ(before["count"], 2);
  EXPECT_EQ(before["page"], 1);
  // The index counts within a kind and not over the whole list: the image is added 1 and the text
  // is text 1, so a reference needs both values.
  EXPECT_EQ(before["objects"][0], Json::parse(R"j({"index":1,"kind":"added","rect":[72.0,300.0,172.0,350.0],
                                                   "text":null,"type":"image"})j"));
  EXPECT_EQ(before["objects"][1]["kind"], "text");
  EXPECT_EQ(before["objects"][1]["text"], "Quarterly report");

  // Passing the generation of the listing ties the move to the state those references were read
  // from.
  const Json moved = call(f.session, "object_move",
                          {{"doc", f.doc},
                           {"page", 1},
                           {"objects", Json::parse(R"j([{"kind":"added","index":1},{"kind":"text","index":1}])j")},
                           {"offset", {10, 20}},
                           {"generation", before["generation"]}});
  EXPECT_EQ(moved["undo"], "Move objects");
  EXPECT_EQ(moved["moved"], 2);
  const Json after = f.list();
  // The move changes the document, so it has a new generation, which the stale call further down
  // depends on.
  EXPECT_NE(after["generation"], before["generation"]);
  // Right and down on the page as displayed.
  EXPECT_EQ(after["objects"][0]["rect"], Json::parse("[82.0,320.0,182.0,370.0]"));
  // The rectangle alternates x and y, so even positions move by 10 and odd ones by 20. The margin
  // leaves room for rounding in the listed numbers.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(after["objects"][1]["rect"][i].get<double>(),
                before["objects"][1]["rect"][i].get<double>() + (i % 2 == 0 ? 10 : 20), 0.011);
  }
  // The selection taken before the move is stale now.
  EXPECT_EQ(refusal(f.session, "object_move",
                    {{"doc", f.doc},
                     {"page", 1},
                     {"objects", Json::parse(R"j([{"kind":"text","index":1}])j")},
                     {"offset", {1, 1}},
                     {"generation", before["generation"]}}),
            "the document changed; call object_list again before moving");
  // One undo brings back both objects, though they are of different kinds.
  EXPECT_EQ(call(f.session, "edit_undo", {{"doc", f.doc}})["undone"], "Move objects");
  // Only the objects are compared; the test makes no claim about the generation after an undo.
  EXPECT_EQ(f.list()["objects"], before["objects"]);
}

TEST(ObjectTools, RefusalsChangeNothing) {
  Fixture f;
  const Json text = Json::parse(R"j([{"kind":"text","index":1}])j");
  Json thousand_and_one = Json::array();
  // One reference over the limit of 1000. They are all the same valid reference, so the count is
  // the only reason to refuse.
  for (int i = 0; i < 1001; ++i) thousand_and_one.push_back({{"kind", "text"}, {"index", 1}});
  // One refused call. A null generation means that the argument is left out, not sent as null.
  struct Case {
    const char* what;
    Json objects;
    Json offset;
    Json generation;
    std::string message;
  };
  // Each row breaks one rule and keeps the other arguments valid. An offset of 1.5e9 is finite but
  // over the limit and gets the message for malformed offsets, while [0, 0] is well formed and is
  // refused as no move. Text index 2 passes the form checks and fails only because the page has a
  // single text object.
  const std::vector<Case> cases = {
      {"none", Json::array(), {1, 1}, nullptr, "objects must contain 1–1000 references from object_list"},
      {"1001", thousand_and_one, {1, 1}, nullptr, "objects must contain 1–1000 references from object_list"},
      {"not an object", Json::parse("[1]"), {1, 1}, nullptr, "each object must contain kind and index"},
      {"another key",
       Json::parse(R"j([{"kind":"text","index":1,"rect":[0,0,1,1]}])j"),
       {1, 1},
       nullptr,
       "an object reference accepts only kind and index"},
      {"unknown kind",
       Json::parse(R"j([{"kind":"path","index":1}])j"),
       {1, 1},
       nullptr,
       "object kind must be added, text or image (see object_list)"},
      {"index 0",
       Json::parse(R"j([{"kind":"text","index":0}])j"),
       {1, 1},
       nullptr,
       "object index must be a positive integer from object_list"},
      {"index 1.5",
       Json::parse(R"j([{"kind":"text","index":1.5}])j"),
       {1, 1},
       nullptr,
       "object index must be a positive integer from object_list"},
      {"one number", text, {1}, nullptr, "offset must contain two finite numbers [dx, dy] in displayed points"},
      {"past 1e9", text, {1.5e9, 0}, nullptr, "offset must contain two finite numbers [dx, dy] in displayed points"},
      {"negative generation", text, {1, 1}, -1, "generation must be a non-negative integer from object_list"},
      {"a stale generation", text, {1, 1}, 12345, "the document changed; call object_list again before moving"},
      {"no move", text, {0, 0}, nullptr, "the move must be finite and non-zero"},
      {"no such text",
       Json::parse(R"j([{"kind":"text","index":2}])j"),
       {1, 1},
       nullptr,
       "a selected object no longer exists; select the objects again"},
  };
  const Json before = f.list();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json args = {{"doc", f.doc}, {"page", 1}, {"objects", c.objects}, {"offset", c.offset}};
    // Added only when the case has one, so the other rows also show that a move works its checks
    // without a generation.
    if (!c.generation.is_null()) args["generation"] = c.generation;
    EXPECT_EQ(refusal(f.session, "object_move", args), c.message);
  }
  // The whole reply is compared, generation included, so a refused move must not even count as a
  // change to the document.
  EXPECT_EQ(f.list(), before);
}

}  // namespace
}  // namespace vl::automation
