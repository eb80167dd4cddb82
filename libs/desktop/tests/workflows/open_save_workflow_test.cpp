// The files chosen for a purpose, on their own: each purpose's files reach
// the one request that uses them, in the order chosen, and a file that
// cannot be read drops the whole choice with its notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/requests/combine.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "support/unit_harness.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using test::UnitHarness;

// What each request that uses chosen files was asked with: the names
// (opened: the documents given a tab).
struct Asked {
  std::vector<std::string> opened, combined, inserted, replaced_with;
};

class ChosenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(h.add<OpenSaveWorkflow>(), nullptr);
    Requests& requests = h.ctx().requests();
    // Opened files reach the tabs through the engine.
    requests.answer<AddTab>(
        [this](Ctx& ctx, AddTab r) { asked.opened.push_back(ctx.engine().document(r.document)->name()); });
    requests.answer<AddToCombine>([this](Ctx&, AddToCombine r) {
      for (const auto& [name, bytes] : r.files) asked.combined.push_back(name);
    });
    requests.answer<InsertFiles>([this](Ctx&, InsertFiles r) {
      for (const PreparedFile& file : r.files) asked.inserted.push_back(file.name);
    });
    requests.answer<OpenReplacePages>([this](Ctx&, OpenReplacePages r) { asked.replaced_with.push_back(r.file.name); });
    for (const char* name : {"a.pdf", "b.pdf"})
      ASSERT_TRUE(testkit::write_file(scratch / name, testkit::numbered_pdf(1)));
  }
  // Chooses the files for the purpose as its dialog would answer.
  void choose(FilePurpose purpose, const std::vector<fs::path>& paths) {
    ASSERT_TRUE(h.ask(PickFiles{purpose, true}));
    h.ctx().pickers().answer<FilePurpose>(h.ctx(), paths);
    h.settle();
  }

  UnitHarness h;
  testkit::ScratchDir scratch;
  Asked asked;
};

TEST_F(ChosenFiles, EachPurposeHandsItsFilesToItsOwnRequest) {
  ASSERT_TRUE(h.open("doc.pdf", testkit::pdf(testkit::document("", 2))));
  const std::vector<fs::path> both = {scratch / "b.pdf", scratch / "a.pdf"};
  struct Case {
    FilePurpose purpose;
    std::vector<std::string> Asked::*request;
    std::vector<std::string> names;  // one file replaces pages, the others are not used
  };
  const Case cases[] = {
      {FilePurpose::Open, &Asked::opened, {"b.pdf", "a.pdf"}},
      {FilePurpose::AddToCombine, &Asked::combined, {"b.pdf", "a.pdf"}},
      {FilePurpose::Insert, &Asked::inserted, {"b.pdf", "a.pdf"}},
      {FilePurpose::ReplacePages, &Asked::replaced_with, {"b.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.purpose));
    asked = {};
    choose(c.purpose, both);
    EXPECT_EQ(asked.*c.request, c.names);
    const std::size_t total =
        asked.opened.size() + asked.combined.size() + asked.inserted.size() + asked.replaced_with.size();
    EXPECT_EQ(total, c.names.size()) << "another request got them too";
    EXPECT_FALSE(h.ctx().pickers().open());
  }
}

TEST_F(ChosenFiles, AFileThatCannotBeReadDropsTheWholeChoice) {
  choose(FilePurpose::AddToCombine, {scratch / "a.pdf", scratch / "gone.pdf"});
  EXPECT_TRUE(asked.combined.empty());
  ASSERT_TRUE(h.notice());
  EXPECT_TRUE(h.notice()->text.starts_with("Couldn't read gone.pdf: ")) << h.notice()->text;
}

TEST_F(ChosenFiles, AnInsertForADocumentChangedMeanwhileIsDropped) {
  const auto doc = h.open("doc.pdf", testkit::pdf(testkit::document("", 2)));
  ASSERT_TRUE(doc);
  ASSERT_TRUE(h.ask(PickFiles{FilePurpose::Insert, true}));
  ASSERT_TRUE(h.engine().apply(*doc, engine::RotatePages{{0}, 90}).ok());
  h.ctx().pickers().answer<FilePurpose>(h.ctx(), {scratch / "a.pdf"});
  h.settle();
  EXPECT_TRUE(asked.inserted.empty());
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text, "The document changed while you were choosing a file, so nothing was changed.");
}

}  // namespace
}  // namespace vl::desktop
