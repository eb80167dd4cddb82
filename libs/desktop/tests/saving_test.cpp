#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/app.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

std::size_t copies_in(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == ".json";
  return count;
}

TEST(Saving, EditIsWrittenOverTheFileAndItsRecoveryCopyGoes) {
  testkit::ScratchDir scratch;
  const fs::path file = scratch / "three.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 3))));
  App app;
  app.start_recovery(std::make_shared<RecoveryFolder>(scratch / "Recovery", ::getpid()));
  app.open_file(file.string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::DeletePages{{0}}).ok());
  app.write_recovery_copies();
  ASSERT_EQ(copies_in(scratch / "Recovery"), 1u);

  ASSERT_TRUE(app.command_enabled("file.save"));
  ASSERT_TRUE(app.run_command("file.save").ok());
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Saved three.pdf");
  EXPECT_FALSE(app.engine().document(id)->changed());
  EXPECT_EQ(copies_in(scratch / "Recovery"), 0u);
  if (testkit::tool_available("qpdf")) {
    const auto checked = testkit::run_tool({"qpdf", "--check", file.string()});
    EXPECT_TRUE(checked.exited_with(0)) << checked.describe() << checked.out;
    const auto pages = testkit::run_tool({"qpdf", "--show-npages", file.string()});
    EXPECT_EQ(pages.out, "2\n");
  }
}

TEST(Saving, FailureNamesTheFileAndKeepsTheChanges) {
  testkit::ScratchDir scratch;
  fs::create_directory(scratch / "gone");
  const fs::path file = scratch / "gone" / "a.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 2))));
  App app;
  app.open_file(file.string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
  fs::remove_all(scratch / "gone");
  EXPECT_FALSE(app.save_document(0));
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text.rfind("Couldn't save a.pdf: ", 0), 0u) << app.notice()->text;
  EXPECT_TRUE(app.engine().document(id)->changed());

  // A document that never had a file waits for a save dialog.
  ASSERT_TRUE(app.open_pdf_bytes("new.pdf", std::nullopt, testkit::pdf(testkit::document("", 1)), std::nullopt).ok());
  EXPECT_FALSE(app.command_enabled("file.save"));
  EXPECT_FALSE(app.save_document(1));
  EXPECT_FALSE(app.save_document(7));
}

}  // namespace
}  // namespace vl::desktop
