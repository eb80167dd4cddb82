// The last session recorded at quit: taken once the quit prompt is first
// answered, before the unsaved documents close one by one; forgotten by
// Cancel and by a new quit after one that ended unconfirmed; what a save
// writes, the stored record kept as it was until it has been reopened,
// neither the files given to this start nor those a recovery copy holds
// reopened, and of two protected files reopened only the last one's
// password asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include <nlohmann/json.hpp>

#include "desktop/core/app.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/requests/session.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "memory_storage.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/closing/closing_workflow.hpp"
#include "workflows/session/session_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using test::MemoryStorage;

// Files a.pdf, b.pdf, ... of five pages in a scratch folder.
struct Files {
  fs::path add(const std::string& name) {
    const fs::path path = scratch / name;
    EXPECT_TRUE(testkit::write_file(path, *pdf));
    return path;
  }
  testkit::ScratchDir scratch;
  engine::FileBytes pdf = testkit::pdf(testkit::document("", 5));
};

void open_at(App& app, const fs::path& path, std::uint64_t page, bool edit) {
  test::open_file(app, path.string());
  test::go_to_page(app, page);
  if (edit) {
    EXPECT_TRUE(app.engine().apply(app.documents().back().id, engine::RotatePages{{0}, 90}).ok());
  }
}

// The last_session member a save writes.
Json stored_session(App& app) {
  MemoryStorage storage;
  app.save(storage);
  return Json::parse(storage.get_string(kSettingsKey).value_or("{}"))["last_session"];
}

TEST(LastSession, QuitKeepsTheDocumentsItsPromptsClose) {
  Files files;
  const fs::path a = files.add("a.pdf"), b = files.add("b.pdf"), c = files.add("c.pdf");
  App app{register_units};
  app.ctx().requests().ask(app.ctx(), ReopenSession{{}});
  app.settings().reopen_last_session = true;
  open_at(app, a, 2, true);
  ASSERT_TRUE(test::open_pdf_bytes(app, "untitled.pdf", std::nullopt, files.pdf, std::nullopt).ok());
  open_at(app, b, 4, false);
  open_at(app, c, 1, true);
  app.ctx().tabs().activate(2);  // b
  const LastSession all{{{a.string(), 2}, {b.string(), 4}, {c.string(), 1}}, b.string()};

  EXPECT_FALSE(app.unit<ClosingWorkflow>().request_quit(app.ctx()));
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::DontSave);  // a closes
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::DontSave);  // c closes, the quit is confirmed
  ASSERT_TRUE(app.unit<ClosingWorkflow>().quit_confirmed());
  ASSERT_EQ(app.documents().size(), 2u);
  // Without the snapshot only b would be left of the session.
  EXPECT_EQ(SessionWorkflow::capture(app.ctx()).files.size(), 1u);
  EXPECT_EQ(app.unit<SessionWorkflow>().to_store(app.ctx(), app.unit<ClosingWorkflow>().quit_confirmed()), all);
  EXPECT_EQ(stored_session(app),
            Json::parse(R"({"active":")" + b.string() + R"(","files":[{"page":2,"path":")" + a.string() +
                        R"("},{"page":4,"path":")" + b.string() + R"("},{"page":1,"path":")" + c.string() + R"("}]})"));
}

TEST(LastSession, CancelAndAnUnconfirmedQuitForgetTheSnapshot) {
  Files files;
  const fs::path a = files.add("a.pdf"), b = files.add("b.pdf"), c = files.add("c.pdf");
  App app{register_units};
  app.ctx().requests().ask(app.ctx(), ReopenSession{{}});
  open_at(app, a, 0, true);
  open_at(app, b, 3, true);
  EXPECT_FALSE(app.unit<ClosingWorkflow>().request_quit(app.ctx()));
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::DontSave);  // a closes
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::Cancel);
  EXPECT_FALSE(app.unit<ClosingWorkflow>().quit_confirmed());
  EXPECT_EQ(app.unit<SessionWorkflow>().to_store(app.ctx(), app.unit<ClosingWorkflow>().quit_confirmed()),
            (LastSession{{{b.string(), 3}}, b.string()}));

  // A save that fails ends the closing unconfirmed; the next quit records
  // the documents open then, the one opened since included.
  const fs::path gone = files.scratch / "gone";
  fs::create_directory(gone);
  const fs::path lost = gone / "lost.pdf";
  ASSERT_TRUE(testkit::write_file(lost, *files.pdf));
  open_at(app, lost, 1, true);
  EXPECT_FALSE(app.unit<ClosingWorkflow>().request_quit(app.ctx()));
  fs::remove_all(gone);
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::Save);  // b: written
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::Save);  // lost: fails, the closing ends
  ASSERT_FALSE(app.unit<ClosingWorkflow>().prompt());
  ASSERT_FALSE(app.unit<ClosingWorkflow>().quit_confirmed());
  ASSERT_EQ(app.documents().size(), 1u);
  open_at(app, c, 2, false);
  EXPECT_FALSE(app.unit<ClosingWorkflow>().request_quit(app.ctx()));
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::DontSave);
  ASSERT_TRUE(app.unit<ClosingWorkflow>().quit_confirmed());
  EXPECT_EQ(app.unit<SessionWorkflow>().to_store(app.ctx(), app.unit<ClosingWorkflow>().quit_confirmed()),
            (LastSession{{{lost.string(), 1}, {c.string(), 2}}, c.string()}));
}

TEST(LastSession, StoredRecordWaitsUntilItIsReopenedAndOffWritesNull) {
  Files files;
  const fs::path a = files.add("a.pdf"), b = files.add("b.pdf");
  App app{register_units};
  app.settings().reopen_last_session = true;
  app.settings().last_session = {{{a.string(), 4}}, a.string()};
  open_at(app, b, 1, false);
  // Read at start-up and not reopened yet: written back unchanged.
  EXPECT_EQ(stored_session(app)["files"], Json::parse(R"([{"page":4,"path":")" + a.string() + R"("}])"));
  app.ctx().requests().ask(app.ctx(), ReopenSession{{}});
  ASSERT_EQ(app.documents().size(), 2u);
  EXPECT_EQ(app.documents()[1].canvas.current_page, 4u);
  EXPECT_EQ(stored_session(app)["active"], a.string());
  app.ctx().tabs().activate(0);
  EXPECT_EQ(stored_session(app)["active"], b.string());
  app.settings().reopen_last_session = false;
  EXPECT_TRUE(stored_session(app).is_null());
}

TEST(LastSession, AFileARecoveryCopyHoldsIsOfferedInsteadOfReopened) {
  Files files;
  const fs::path a = files.add("a.pdf"), b = files.add("b.pdf"), c = files.add("c.pdf");
  const fs::path folder = files.scratch / "Recovery";
  {
    // Left by a run that ended with a.pdf unsaved.
    RecoveryFolder ended(folder, 818181);
    ASSERT_TRUE(ended
                    .write_copy(RecoveryMeta{new_recovery_key(1700000000, 818181, 1), "a.pdf", a.string(), 1700000100},
                                *files.pdf)
                    .ok());
  }
  App app{register_units};
  app.ctx().requests().ask(app.ctx(), StartRecovery{std::make_shared<RecoveryFolder>(folder, ::getpid())});
  ASSERT_EQ(app.dialog(), Dialog{DialogKind::Recovery});
  app.settings().reopen_last_session = true;
  app.settings().last_session = {{{a.string(), 1}, {b.string(), 2}, {c.string(), 3}}, c.string()};
  test::open_file(app, c.string());  // given to this start
  app.ctx().requests().ask(app.ctx(), ReopenSession{{c.string()}});
  ASSERT_EQ(app.documents().size(), 2u);
  EXPECT_EQ(app.engine().document(app.documents()[0].id)->path(), c);
  EXPECT_EQ(app.engine().document(app.documents()[1].id)->path(), b);
  EXPECT_EQ(app.documents()[1].canvas.current_page, 2u);
  EXPECT_EQ(app.dialog(), Dialog{DialogKind::Recovery});
}

TEST(LastSession, OnlyTheLastProtectedFileAsksForItsPassword) {
  VL_SKIP_WITHOUT_CORPUS();
  Files files;
  const fs::path first = files.scratch / "first.pdf", second = files.scratch / "second.pdf";
  for (const fs::path& copy : {first, second}) {
    fs::copy_file(testkit::corpus_dir() / "qpdf__enc-XI-R6,V5,U=view,O=master.pdf", copy);
  }
  const fs::path plain = files.add("plain.pdf");
  App app{register_units};
  app.settings().reopen_last_session = true;
  app.settings().last_session = {{{first.string(), 0}, {plain.string(), 2}, {second.string(), 7}}, second.string()};
  app.ctx().requests().ask(app.ctx(), ReopenSession{{}});
  ASSERT_EQ(app.documents().size(), 1u);
  ASSERT_TRUE(app.unit<PasswordPrompt>().waiting(app.ctx()));
  app.unit<PasswordPrompt>().answer(app.ctx(), "view");
  ASSERT_EQ(app.documents().size(), 2u);
  EXPECT_EQ(app.engine().document(app.documents()[1].id)->path(), second);
  EXPECT_FALSE(app.unit<PasswordPrompt>().waiting(app.ctx()));
}

}  // namespace
}  // namespace vl::desktop
