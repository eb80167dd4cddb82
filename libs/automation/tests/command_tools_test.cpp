// command_run and command_batch run tools by desktop command id, dropping
// unknown params with warnings and checking a whole batch before its first
// step; render_preview draws a page at most max_side pixels long.
#include <gtest/gtest.h>

#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// The id names a desktop command and the answer comes from the tool behind it: page.rotate runs
// page_rotate, whose undo label comes back beside the warnings. The stray x is dropped, not
// refused, so the rotation still happens.
TEST(CommandTools, RunByIdWithWarningsForUnknownParams) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(3));
  const Json ran = call(session, "command_run",
                        {{"id", "page.rotate"}, {"params", {{"doc", doc}, {"pages", {1}}, {"degrees", 90}, {"x", 1}}}});
  EXPECT_EQ(ran["undo"], "Rotate page");
  ASSERT_TRUE(ran["warnings"].is_array());
  ASSERT_EQ(ran["warnings"].size(), 1u);
  // rfind from position 0 can match only at the start, so a result of 0 means the warning begins
  // with this text; the accepted names after it are left open.
  EXPECT_EQ(ran["warnings"][0].get<std::string>().rfind("unknown param x for page_rotate (accepted: ", 0), 0u);
  EXPECT_EQ(refusal(session, "command_run", {{"id", "page.rotate"}, {"params", Json::array()}}),
            "params must be an object");
  EXPECT_EQ(refusal(session, "command_run", {{"id", "no.such"}}),
            "command no.such has no headless tool; see command_list");
}

TEST(CommandTools, BatchesCheckedFirstAndCounted) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(3));
  const Json rotate = {{"id", "page.rotate"}, {"params", {{"doc", doc}, {"pages", {1}}, {"degrees", 90}}}};
  // A bad third step: nothing runs.
  EXPECT_EQ(refusal(session, "command_batch", {{"steps", {rotate, rotate, {{"id", "page.rotate"}, {"params", 5}}}}}),
            "step params must be an object");
  // Two good rotations stood before the bad step, so an empty undo history proves that the whole
  // list was checked first.
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
  EXPECT_EQ(refusal(session, "command_batch", {{"steps", Json::array({{{"params", {}}}})}}), "missing argument id");
  // One step over the limit, and all of them valid, so that only the count can be the cause.
  EXPECT_EQ(refusal(session, "command_batch", {{"steps", std::vector<Json>(1001, rotate)}}),
            "command_batch: steps holds 1001 entries, more than the 1000 allowed");

  // Page 9 of three is well formed, so this step passes the check up front and fails only when it
  // runs.
  const Json bad = {{"id", "page.rotate"}, {"params", {{"doc", doc}, {"pages", {9}}, {"degrees", 90}}}};
  // By default the batch stops at the failure: one step done, one failed, and no result for the
  // third.
  Json done = call(session, "command_batch", {{"steps", {rotate, bad, rotate}}});
  EXPECT_EQ(done["completed"], 1);
  EXPECT_EQ(done["failed"], 1);
  EXPECT_EQ(done["results"].size(), 2u);
  EXPECT_EQ(done["results"][1]["ok"], false);
  done = call(session, "command_batch", {{"steps", {rotate, bad, rotate}}, {"stop_on_error", false}});
  EXPECT_EQ(done["completed"], 2);
  EXPECT_EQ(done["failed"], 1);
  EXPECT_EQ(done["results"][2]["result"]["undo"], "Rotate page");
}

TEST(CommandTools, PreviewsBoundedBySide) {
  Session session;
  EXPECT_EQ(refusal(session, "render_preview", Json::object()),
            "give doc from doc_list (a single open document is selected automatically)");
  test::open_pdf(session, test::numbered_pdf(2));
  const auto image = [&](Json args) {
    auto parts = dispatch(session, "render_preview", std::move(args));
    EXPECT_TRUE(parts.ok()) << parts.error().message();
    const auto& png = std::get<ImageContent>(parts.value().at(0));
    return std::pair{png.width, png.height};
  };
  EXPECT_EQ(image(Json::object()), (std::pair<std::uint32_t, std::uint32_t>{612, 792}));
  // Halving 792 to 396 halves 612 to 306: the longer side meets the limit and the proportions are
  // kept.
  EXPECT_EQ(image({{"page", 2}, {"max_side", 396}}), (std::pair<std::uint32_t, std::uint32_t>{306, 396}));
  EXPECT_EQ(refusal(session, "render_preview", {{"max_side", 4097}}), "max_side must be between 1 and 4096");
  EXPECT_EQ(refusal(session, "render_preview", {{"page", 3}}), "page is out of range");
  // With two documents open nothing is selected automatically, so the refusal is the same as with
  // none.
  test::open_pdf(session, test::numbered_pdf(1));
  EXPECT_EQ(refusal(session, "render_preview", Json::object()),
            "give doc from doc_list (a single open document is selected automatically)");
}

}  // namespace
}  // namespace vl::automation
