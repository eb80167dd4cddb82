/*
 * Drives whole document sessions through the engine: edits are applied, undone, redone, prepared
 * on another thread and saved, and the session's visible state is checked after each step. Most
 * tests use a password edit as the sample change, since it shows in the password, the security
 * description, the undo label and the saved bytes alike. Outcomes are compared as text: "ok" or a
 * refusal for an edit, the step's label for an undo or redo. A refused edit must leave revision,
 * history and security as they were. Tests that need a protected file save one from a first
 * session and open those bytes in a second.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.hpp"
#include "engine/limits.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

using test::protect;
using test::text;

using test::open;
using test::Opened;

TEST(Apply, EditThenUndoGivesTheInputBytesBack) {
  Opened o;
  open(o, test::one_page_pdf());
  // Nothing changed: the very buffer that was opened.
  EXPECT_EQ(o.engine.save_incremental_bytes(o.id).value(), o.bytes);

  ASSERT_EQ(text(o.engine.apply(o.id, protect("secret"))), "ok");
  EXPECT_TRUE(o.session().view().encrypted);
  EXPECT_EQ(o.session().password(), "secret");
  EXPECT_EQ(o.session().security()->method, "AES, 256-bit");
  EXPECT_TRUE(o.session().security()->security_changed);
  EXPECT_EQ(o.session().undo_label(), "Protect with password");

  EXPECT_EQ(text(o.engine.undo(o.id)), "Protect with password");
  // Undo restores the passwords with the unencrypted document.
  EXPECT_EQ(o.session().password(), std::nullopt);
  EXPECT_FALSE(o.session().view().encrypted);
  EXPECT_EQ(o.session().security(), std::nullopt);
  // The revision counts changes and doesn't step back: the edit made it 1 and the undo makes it 2.
  // That the document is back where it began is told by changed().
  EXPECT_EQ(o.session().revision(), 2u);
  // Back at the opened state.
  EXPECT_FALSE(o.session().changed());
  // Compares the contents, where the check before the edit compared the buffers themselves.
  EXPECT_EQ(*o.engine.save_incremental_bytes(o.id).value(), *o.bytes);
  EXPECT_EQ(o.session().redo_label(), "Protect with password");
}

TEST(Apply, HistoryKeepsTheLastHundredSteps) {
  Opened o;
  open(o, test::one_page_pdf());
  // Runs one time more than the limit, with passwords from p0 upwards, so that exactly one step
  // has to drop out of the history.
  for (int i = 0; i <= static_cast<int>(kMaxUndoSteps); ++i) {
    ASSERT_EQ(text(o.engine.apply(o.id, protect("p" + std::to_string(i)))), "ok") << i;
  }
  // The revision counts every edit, including the one whose undo step was dropped.
  EXPECT_EQ(o.session().revision(), kMaxUndoSteps + 1);
  for (std::size_t i = 0; i < kMaxUndoSteps; ++i) ASSERT_EQ(text(o.engine.undo(o.id)), "Protect with password") << i;
  EXPECT_EQ(text(o.engine.undo(o.id)), "nothing to undo");
  // The oldest step fell off: the document is protected with the first password.
  EXPECT_EQ(o.session().password(), "p0");
  EXPECT_TRUE(o.session().view().encrypted);
}

TEST(Apply, NewEditEmptiesRedo) {
  Opened o;
  open(o, test::one_page_pdf());
  // The undone step "a" waits in redo until "b" is applied. Had it stayed there, redo would bring
  // back a state that doesn't follow from "b".
  ASSERT_EQ(text(o.engine.apply(o.id, protect("a"))), "ok");
  ASSERT_EQ(text(o.engine.undo(o.id)), "Protect with password");
  ASSERT_EQ(text(o.engine.apply(o.id, protect("b"))), "ok");
  EXPECT_EQ(text(o.engine.redo(o.id)), "nothing to redo");
  EXPECT_EQ(text(o.engine.undo(o.id)), "Protect with password");
  EXPECT_EQ(text(o.engine.redo(o.id)), "Protect with password");
  EXPECT_EQ(o.session().password(), "b");
}

TEST(Apply, RefusedEditsLeaveTheSessionAlone) {
  Opened o;
  open(o, test::one_page_pdf());
  // The message is the refusal's exact text. For the batch it is that of the edit that failed,
  // without the batch's label.
  struct Row {
    Edit edit;
    const char* message;
  };
  const Row rows[] = {
      // Nothing to remove.
      {RemoveSecurity{}, "the document isn't protected"},
      // A password rule.
      {protect("same", "same"), "the open password and the permissions password must be different"},
      // The third edit of a batch fails: none of it is applied.
      {Batch{"three", {protect("a"), RemoveSecurity{}, RemoveSecurity{}}}, "the document isn't protected"},
  };
  // The rows share one session, so a refused edit that left something behind would also show in
  // the rows after it. In the batch the first removal succeeds, because it sees the protection
  // added just before it; only the second has nothing left to remove.
  for (const Row& row : rows) {
    EXPECT_EQ(text(o.engine.apply(o.id, row.edit)), row.message);
    EXPECT_EQ(o.session().revision(), 0u);
    EXPECT_FALSE(o.session().changed());
    EXPECT_EQ(o.session().undo_label(), std::nullopt);
    EXPECT_EQ(o.session().security(), std::nullopt);
  }
  // No document was opened under 99, and the engine answers with a message as for any other
  // refusal.
  EXPECT_EQ(text(o.engine.apply(99, RemoveSecurity{})), "no such document");
  EXPECT_EQ(text(o.engine.undo(o.id)), "nothing to undo");
  EXPECT_EQ(text(o.engine.redo(o.id)), "nothing to redo");
}

TEST(Apply, ProtectedFileNeedsItsPasswordAndKeepsItsPermissions) {
  Opened first;
  open(first, test::one_page_pdf());
  ASSERT_EQ(text(first.engine.apply(first.id, protect("user", "owner"))), "ok");
  const FileBytes saved = first.engine.save_incremental_bytes(first.id).value();

  Engine engine;
  // Without a password the error says that one is required, so a caller can tell a protected file
  // from a damaged one.
  auto refused = engine.open("p.pdf", std::nullopt, saved, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is<render::inspect::OpenError::PasswordRequired>());
  EXPECT_FALSE(engine.open("p.pdf", std::nullopt, saved, "wrong").ok());

  // The user password gives the chosen permissions (none): security can't change.
  Opened user;
  open(user, saved, "user");
  EXPECT_FALSE(user.session().has_full_permissions());
  EXPECT_FALSE(user.session().can_print());
  EXPECT_EQ(text(user.engine.apply(user.id, RemoveSecurity{})),
            "the document's security settings don't allow changing security; open it with the owner password to "
            "make this change");
  EXPECT_EQ(user.session().revision(), 0u);

  // The owner password may remove it; the saved file then opens without one.
  Opened owner;
  open(owner, saved, "owner");
  EXPECT_TRUE(owner.session().security()->opened_as_owner);
  // Removing the security is itself an edit of the session; the file on its way out is plain only
  // because it is saved after this.
  ASSERT_EQ(text(owner.engine.apply(owner.id, RemoveSecurity{})), "ok");
  EXPECT_EQ(owner.session().security(), std::nullopt);
  const FileBytes plain = owner.engine.save_incremental_bytes(owner.id).value();
  EXPECT_TRUE(engine.open("plain.pdf", std::nullopt, plain, std::nullopt).ok());
}

TEST(Apply, SecurityDescriptionFollowsTheCompatibilityLevel) {
  const char* const methods[] = {"RC4, 40-bit", "RC4, 128-bit", "AES, 128-bit", "AES, 256-bit"};
  const FileBytes bytes = test::one_page_pdf();
  // The level is also the index into methods, so the names must stay in the order of the
  // compatibility levels.
  for (std::uint8_t level = 0; level < 4; ++level) {
    ProtectWithPassword edit = protect("open", "owner");
    edit.settings.compatibility = level;
    // Printing is the one permission granted here. The checks after reopening rely on it: printing
    // is allowed, while changing pages and commenting are not.
    edit.settings.printing = 2;
    Opened o;
    open(o, bytes);
    ASSERT_EQ(text(o.engine.apply(o.id, edit)), "ok");
    // Pending: the new method, no owner access yet.
    const SecurityInfo pending = o.session().security().value();
    EXPECT_EQ(pending.method, methods[level]);
    EXPECT_TRUE(pending.security_changed);
    EXPECT_FALSE(pending.opened_as_owner);

    // Saved and reopened with the open password: the same method, printing allowed, nothing else.
    Opened reopened;
    open(reopened, o.engine.save_incremental_bytes(o.id).value(), "open");
    // Reopening reads the description from the encryption in the saved bytes, where the pending
    // one above came from the edit's settings. Both have to name the same method.
    const SecurityInfo read = reopened.session().security().value();
    EXPECT_EQ(read.method, methods[level]);
    EXPECT_FALSE(read.security_changed);
    EXPECT_FALSE(read.opened_as_owner);
    EXPECT_TRUE(reopened.session().can_print());
    EXPECT_FALSE(reopened.session().can_change_pages());
    EXPECT_FALSE(reopened.session().can_comment());
  }
}

TEST(Apply, TwoProtectionsDrawDifferentKeys) {
  Opened a;
  Opened b;
  open(a, test::one_page_pdf());
  // Opens the same buffer as the first session, so the input and the password are equal and can't
  // account for a difference in the output.
  open(b, a.bytes);
  // Only an open password: the owner password is generated, and differs.
  ASSERT_EQ(text(a.engine.apply(a.id, protect("x"))), "ok");
  ASSERT_EQ(text(b.engine.apply(b.id, protect("x"))), "ok");
  EXPECT_NE(*a.engine.save_full_bytes(a.id).value(), *b.engine.save_full_bytes(b.id).value());
}

TEST(Apply, ReadOnlySessionRollsBackWhenTheEditCannotBeWritten) {
  Engine engine;
  const FileBytes bytes = test::one_page_pdf();
  // The last argument is a decode limit of 1 << 20 = 1,048,576 bytes; giving one is what makes the
  // session read-only.
  const DocumentId id = engine.open("a.pdf", std::nullopt, bytes, std::nullopt, 1 << 20).value();
  const std::string read_only = "this document was opened read-only with a decode limit and cannot be saved";
  // The edit itself is valid. It fails when its result has to be written, which is after the work
  // on the document, so the checks below show that this work was taken back.
  EXPECT_EQ(text(engine.apply(id, protect("a"))), "the edited document could not be written: " + read_only);
  const Document& session = *engine.document(id);
  EXPECT_EQ(session.revision(), 0u);
  EXPECT_FALSE(session.changed());
  EXPECT_EQ(session.undo_label(), std::nullopt);
  EXPECT_EQ(session.password(), std::nullopt);
  EXPECT_EQ(session.security(), std::nullopt);
  // A full save writes the document anew and so meets the same refusal. The incremental save of an
  // unchanged session needs no writing and returns the opened buffer.
  EXPECT_EQ(engine.save_full_bytes(id).error().message(), "the edited document could not be written: " + read_only);
  // Unchanged, it still gives its bytes.
  EXPECT_EQ(engine.save_incremental_bytes(id).value(), bytes);
}

// An edit worked out on another thread: the session stays in use while it
// runs, and the result is one undo step, or nothing when the session left
// the state it was prepared from.
TEST(Apply, PreparedEditsCommitOnlyOverTheStateTheyWerePreparedFrom) {
  struct Row {
    const char* meanwhile;  // what happens between prepare and commit
    bool run;
    const char* committed;
  };
  const Row rows[] = {
      {"nothing", true, "ok"},
      {"nothing", false, "Rotate page was not worked out"},
      {"an edit", true, "the document changed while Rotate page was worked out; it was not applied"},
      {"an undo", true, "the document changed while Rotate page was worked out; it was not applied"},
      {"a save", true, "the document changed while Rotate page was worked out; it was not applied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.meanwhile);
    Opened o;
    open(o, test::one_page_pdf());
    // Gives the session a step of its own, so that the row with an undo has something to undo and
    // a failed commit has a label to preserve.
    ASSERT_EQ(o.apply(protect("a")), "ok");
    auto prepared = o.engine.prepare(o.id, RotatePages{{0}, 90});
    ASSERT_TRUE(prepared.ok());
    const std::uint64_t revision = o.session().revision();
    std::thread worker;
    // The worker uses prepared by reference, so prepared must not be moved or destroyed before the
    // thread is joined.
    if (row.run) worker = std::thread([&] { prepared->run(); });
    const std::string meanwhile = row.meanwhile;
    if (meanwhile == "an edit") {
      EXPECT_EQ(o.apply(protect("b")), "ok");
    }
    if (meanwhile == "an undo") {
      EXPECT_EQ(text(o.engine.undo(o.id)), "Protect with password");
    }
    // Saving edits nothing, yet marking the session as saved is enough to make the prepared work
    // out of date.
    if (meanwhile == "a save") {
      const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
      EXPECT_EQ(text(o.engine.mark_saved(o.id, saved, std::nullopt)), "ok");
    }
    // Has to come before the commit, which moves prepared away from under the worker; a thread
    // still joinable at the end of its scope would also end the program. The row that never ran
    // has no thread to join.
    if (worker.joinable()) worker.join();
    // Taken after the change made in between, so the comparison below sees only what the commit
    // did and not what that change did.
    const std::optional<std::string> label_before = o.session().undo_label();
    const std::uint64_t revision_before = o.session().revision();
    EXPECT_EQ(text(o.engine.commit(std::move(prepared).value())), row.committed);
    if (std::string(row.committed) == "ok") {
      EXPECT_EQ(o.session().undo_label(), "Rotate page");
      // One step above the revision at prepare, however the work was split between the threads.
      EXPECT_EQ(o.session().revision(), revision + 1);
      EXPECT_EQ(o.session().view().pages[0].rotation, 90);
      EXPECT_EQ(text(o.engine.undo(o.id)), "Rotate page");
      EXPECT_EQ(o.session().view().pages[0].rotation, 0);
      // Undoing the rotation goes back one step only: the protection applied before the prepare is
      // still there.
      EXPECT_EQ(o.session().password(), "a");
    } else {
      EXPECT_EQ(o.session().undo_label(), label_before);
      EXPECT_EQ(o.session().revision(), revision_before);
      EXPECT_EQ(o.session().view().pages[0].rotation, 0);
    }
  }
  // Refused at once, as apply refuses it.
  Opened o;
  open(o, test::one_page_pdf());
  // The refusal comes from prepare itself, so no work is started for a document that isn't open.
  EXPECT_EQ(o.engine.prepare(99, RotatePages{{0}, 90}).error().message(), "no such document");
}

}  // namespace
}  // namespace vl::engine
