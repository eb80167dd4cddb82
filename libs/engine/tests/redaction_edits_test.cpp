// The redaction and hidden-information edits through the engine: labels
// and permissions, marks applied and cleared and hidden information removed
// as one undoable step each, and the saved file as qpdf reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using test::Opened;

// A Redact mark over the word SECRET at (100, 700) of the first page.
cos::Dictionary mark() {
  cos::Dictionary d;
  d.set(cos::names::kType, cos::Object::name("Annot"));
  d.set(cos::names::kSubtype, cos::Object::name("Redact"));
  d.set(cos::names::kRect,
        cos::Object(cos::Object::Array{cos::Object(95), cos::Object(690), cos::Object(160), cos::Object(715)}));
  d.set(cos::names::kIC, cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(0)}));
  return d;
}

const char* kContent = "BT /Helv 12 Tf 100 700 Td (SECRET) Tj 0 -100 Td (Public) Tj ET";

TEST(RedactionEdits, LabelsAndPermissions) {
  const crypt::Permissions annotate_only{0xFFFFF0C0u | (1u << 5), false};
  EXPECT_EQ(Edit(ApplyRedactions{}).label(), "Apply redactions");
  EXPECT_EQ(Edit(ApplyRedactions{std::vector<std::uint64_t>{1}}).label(), "Apply redactions");
  EXPECT_EQ(Edit(RemoveRedactionMarks{}).label(), "Remove redaction marks");
  EXPECT_EQ(Edit(RemoveHiddenInformation{{redact::SanitizeCategory::Metadata}}).label(), "Remove hidden information");
  EXPECT_EQ(Edit(SanitizeDocument{}).label(), "Sanitize document");
  for (const Edit& edit :
       {Edit(ApplyRedactions{}), Edit(RemoveRedactionMarks{}),
        Edit(RemoveHiddenInformation{{redact::SanitizeCategory::Bookmarks}}), Edit(SanitizeDocument{})}) {
    EXPECT_EQ(edit.scope(), EditScope::Document);
    EXPECT_FALSE(edit.required_permission(annotate_only).ok());
  }
}

TEST(RedactionEdits, WithoutMarksNothingIsRecorded) {
  Opened o;
  test::open(o, test::pages_pdf({kContent}));
  EXPECT_EQ(o.apply(ApplyRedactions{}), "there are no redaction marks to apply");
  EXPECT_EQ(o.apply(RemoveRedactionMarks{}), "there are no redaction marks to apply");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "nothing to undo");
}

TEST(RedactionEdits, ApplyUndoAndSave) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  Opened o;
  test::open(o, test::pages_pdf({kContent}, "Quarterly report", {mark()}));
  ASSERT_EQ(o.apply(ApplyRedactions{}), "ok");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Apply redactions");
  ASSERT_EQ(o.apply(RemoveRedactionMarks{}), "ok");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Remove redaction marks");
  ASSERT_EQ(o.apply(ApplyRedactions{}), "ok");
  const auto saved = o.engine.save_full_bytes(o.id);
  ASSERT_TRUE(saved.ok());
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "out.pdf", **saved));
  // The test page names no font, so the content is read as qpdf decodes it.
  const auto read = testkit::run_tool(
      {"qpdf", "--qdf", "--object-streams=disable", "--decode-level=all", (dir / "out.pdf").string(), "-"});
  EXPECT_EQ(read.out.find("SECRET"), std::string::npos);
  EXPECT_NE(read.out.find("(Public)"), std::string::npos);
}

// Each edit that removes content is worked out as the window does it (on
// a copy, then committed), and the next save rewrites the whole file: an
// incremental update would keep the removed objects in the bytes before it.
TEST(RedactionEdits, RemovingContentMakesTheNextSaveAFullRewrite) {
  const Edit edits[] = {ApplyRedactions{}, RemoveRedactionMarks{},
                        RemoveHiddenInformation{{redact::SanitizeCategory::Metadata}}, SanitizeDocument{}};
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.label());
    Opened o;
    test::open(o, test::pages_pdf({kContent}, "Quarterly report", {mark()}));
    auto prepared = o.engine.prepare(o.id, edit);
    ASSERT_TRUE(prepared.ok());
    prepared->run();
    ASSERT_EQ(test::text(o.engine.commit(std::move(prepared).value())), "ok");
    const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
    ASSERT_GE(saved->size(), 5u);
    const bool starts_with_loaded =
        saved->size() >= o.bytes->size() && std::equal(o.bytes->begin(), o.bytes->end(), saved->begin());
    EXPECT_FALSE(starts_with_loaded);
    // Undone, nothing is left to write.
    EXPECT_EQ(test::text(o.engine.undo(o.id)), edit.label());
    EXPECT_EQ(*o.engine.save_incremental_bytes(o.id).value(), *o.bytes);
  }
}

// Cancel: asked to stop before it starts, applying fails and keeps the marks.
TEST(RedactionEdits, AStoppedApplyChangesNothing) {
  Opened o;
  test::open(o, test::pages_pdf({kContent}, "Quarterly report", {mark()}));
  auto prepared = o.engine.prepare(o.id, ApplyRedactions{});
  ASSERT_TRUE(prepared.ok());
  std::stop_source stop;
  stop.request_stop();
  prepared->run(base::Progress({}, stop.get_token()));
  EXPECT_EQ(test::text(o.engine.commit(std::move(prepared).value())), "cancelled");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "nothing to undo");
  EXPECT_EQ(o.apply(ApplyRedactions{}), "ok");
}

TEST(RedactionEdits, HiddenInformationCountedRemovedAndUndone) {
  Opened o;
  test::open(o, test::pages_pdf({kContent}));
  const auto count = [&](redact::SanitizeCategory category) {
    const std::vector<redact::sanitize::CategoryCount> counts = o.engine.document(o.id)->hidden_information();
    return counts.empty() ? std::uint64_t{99} : counts[static_cast<std::size_t>(category)].count;
  };
  ASSERT_GT(count(redact::SanitizeCategory::Metadata), 0u);
  // Nothing in the chosen category: refused, and no step is recorded.
  EXPECT_EQ(o.apply(RemoveHiddenInformation{{redact::SanitizeCategory::Bookmarks}}),
            "there are no redaction marks to apply");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "nothing to undo");

  ASSERT_EQ(o.apply(RemoveHiddenInformation{{redact::SanitizeCategory::Metadata}}), "ok");
  EXPECT_EQ(count(redact::SanitizeCategory::Metadata), 0u);
  EXPECT_EQ(o.engine.document(o.id)->info_entry("Title"), std::nullopt);
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Remove hidden information");
  EXPECT_EQ(o.engine.document(o.id)->info_entry("Title"), std::optional<std::string>("Quarterly report"));

  // Sanitising a document that holds nothing more still succeeds.
  ASSERT_EQ(o.apply(SanitizeDocument{}), "ok");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Sanitize document");
  ASSERT_EQ(o.apply(SanitizeDocument{}), "ok");
  ASSERT_EQ(o.apply(SanitizeDocument{}), "ok");
  EXPECT_EQ(count(redact::SanitizeCategory::Metadata), 0u);
}

}  // namespace
}  // namespace vl::engine
