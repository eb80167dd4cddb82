/*
 * Opens a three-page document from bytes and follows its summary through an edit and an undo, with
 * the id from open_bytes feeding each doc_arg lookup, then checks which doc arguments are refused
 * and with what message and kind.
 */
#include <gtest/gtest.h>

#include "automation/json_text.hpp"
#include "automation/session.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::automation {
namespace {

TEST(DocumentSummary, NewDocumentThroughEditUndoAndLookups) {
  Session session;
  const auto bytes = testkit::pdf(testkit::document("", 3));
  const auto opened = session.engine().open_bytes("new.pdf", bytes);
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  const engine::DocumentId id = opened.value();
  const nlohmann::json args = {{"doc", id}};

  const auto doc = session.doc_arg(args);
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  // Never saved: no path, and changed from the start. Keys sorted.
  EXPECT_EQ(compact_json(document_summary(*doc.value())),
            R"({"dirty":true,"doc":)" + std::to_string(id) +
                R"(,"editable":true,"encrypted":false,"name":"new.pdf","pages":3,"path":null,)"
                R"("read_only_reason":null,"redo":null,"undo":null})");

  // The batch holds no edits, yet it still makes one undo step, named by its label.
  ASSERT_TRUE(session.engine().apply(id, engine::Batch{"Tidy up", {}}).ok());
  EXPECT_EQ(document_summary(*session.doc_arg(args).value())["undo"], "Tidy up");
  ASSERT_TRUE(session.engine().undo(id).ok());
  // The step moves from undo to redo, so the two keys trade places: undo is null again and redo
  // takes the label.
  const nlohmann::json undone = document_summary(*session.doc_arg(args).value());
  EXPECT_TRUE(undone["undo"].is_null());
  EXPECT_EQ(undone["redo"], "Tidy up");

  // A null message marks the one row whose text depends on the id; the loop builds it.
  const struct {
    nlohmann::json args;
    const char* message;
    ToolError::Kind kind;
  } refused[] = {
      // Negative ids are refused before any lookup.
      {{{"doc", -1}}, "doc must be positive", ToolError::Kind::InvalidArgument},
      // An id nothing carries.
      {{{"doc", id + 7}}, nullptr, ToolError::Kind::Failed},
      // Null counts as absent.
      {{{"doc", nullptr}}, "missing argument doc", ToolError::Kind::InvalidArgument},
      // A numeric string is no integer.
      {{{"doc", "1"}}, "doc must be an integer", ToolError::Kind::InvalidArgument},
  };
  for (const auto& c : refused) {
    const auto got = session.doc_arg(c.args);
    ASSERT_FALSE(got.ok()) << c.args;
    // The refusal names the id asked for, so id + 7 is repeated here: with an id of 1 the text
    // says id 8.
    const std::string expected =
        c.message ? c.message : "no open document with id " + std::to_string(id + 7) + " (see doc_list)";
    EXPECT_EQ(got.error().message(), expected);
    EXPECT_EQ(got.error().kind(), c.kind);
  }
}

}  // namespace
}  // namespace vl::automation
