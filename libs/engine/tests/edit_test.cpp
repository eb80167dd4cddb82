/*
 * Checks what an edit reports about itself without applying it to a document: its label, its
 * scope, the passwords it leaves and the permission it needs. Batches are tested beside single
 * edits because their answers, apart from the label, come from their members. The larger tests
 * walk a table of rows through one set of assertions, so a new kind of edit usually needs only a
 * new row. Later tests cover the rules and the permission mask of the protection settings, then
 * the edit context, where numbers repeat for the same key but item names must not repeat. No state
 * is shared between tests.
 */
#include "engine/edit.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/edit_context.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

TEST(Edit, LabelsScopesAndPasswordChanges) {
  // The open password comes first and the permissions password second, in the same order as the
  // Passwords pairs below.
  const Edit protect = test::protect("open", "owner");
  const Edit remove = RemoveSecurity{};
  EXPECT_EQ(protect.label(), "Protect with password");
  EXPECT_EQ(remove.label(), "Remove security");
  // A batch is labelled with its own text.
  EXPECT_EQ(Edit(Batch{"Set document title", {}}).label(), "Set document title");

  EXPECT_EQ(protect.scope(), EditScope::Document);
  // An empty batch has no member to take a scope from and answers with Document, not the narrower
  // Comments.
  EXPECT_EQ(Edit(Batch{"empty", {}}).scope(), EditScope::Document);
  EXPECT_EQ(Edit(Batch{"two", {protect, remove}}).scope(), EditScope::Document);

  // The file layer reads the saved file with the permissions password.
  EXPECT_EQ(protect.password_change(), (Passwords{"open", "owner"}));
  // A missing open password stays missing. The reverse differs: protect("x") with no permissions
  // password yields {"x", "x"} in the batch below.
  EXPECT_EQ(Edit(test::protect(std::nullopt, "owner")).password_change(), (Passwords{std::nullopt, "owner"}));
  EXPECT_EQ(remove.password_change(), Passwords{});
  // A batch's passwords are those its last security edit leaves.
  EXPECT_EQ(Edit(Batch{"b", {remove, test::protect("x")}}).password_change(), (Passwords{"x", "x"}));
  EXPECT_EQ(Edit(Batch{"b", {test::protect("x"), remove}}).password_change(), Passwords{});
  // nullopt means the passwords are left alone, while the empty Passwords in the check above means
  // they are removed. Callers must keep the two answers apart.
  EXPECT_EQ(Edit(Batch{"b", {}}).password_change(), std::nullopt);
}

TEST(Edit, ChangingSecurityNeedsFullAccess) {
  struct Row {
    crypt::Permissions perms;
    bool allowed;
  };
  // Bits are numbered from 1, so bit 10 is 1u << 9. Clearing it turns 0xFFFFFFFC into 0xFFFFFDFC,
  // which is refused. 0xFFFFF0C0 | 0xf3c comes to 0xFFFFFFFC again, the mask of the second row.
  // The first and last rows share one mask, so only the owner flag separates them.
  const Row rows[] = {
      {{0xFFFFF0C0u, true}, true},                 // opened with the owner password
      {{0xFFFFFFFCu, false}, true},                // every permission bit set
      {{0xFFFFFFFCu & ~(1u << 9), false}, false},  // bit 10 clear takes full access away
      {{0xFFFFF0C0u | 0xf3c, false}, true},        // exactly the bits of 0xf3c suffice
      {{0xFFFFF0C0u, false}, false},               // no permission at all
  };
  for (const Row& row : rows) {
    // The batch holds a single RemoveSecurity and must answer exactly as that edit does alone, so
    // wrapping an edit can't get past the permission check.
    for (const Edit& edit : {Edit(test::protect("a")), Edit(RemoveSecurity{}), Edit(Batch{"b", {RemoveSecurity{}}})}) {
      const auto answer = edit.required_permission(row.perms);
      // std::hex makes a failure print the mask in the same base as the table.
      EXPECT_EQ(answer.ok(), row.allowed) << std::hex << row.perms.bits << " " << edit.label();
      if (!answer.ok()) {
        EXPECT_EQ(answer.error().message(),
                  "the document's security settings don't allow changing security; open it with the owner "
                  "password to make this change");
      }
    }
  }
  // With no member there is nothing to ask permission for, so even a zero mask without the owner
  // password passes.
  EXPECT_TRUE(Edit(Batch{"empty", {}}).required_permission({0, false}).ok());
}

TEST(Edit, CommentAndLinkEditsLabelsScopesAndPermissions) {
  using K = annot::AnnotKind;
  // Wraps a bare annotation kind in an AddComment with empty values elsewhere, since these rows
  // differ only by kind.
  const auto add = [](K kind) { return Edit(AddComment{annot::NewAnnotation{{}, "", "", std::move(kind), 0}}); };
  const CommentAddress at{0, 0};
  // One link that the CreateLinks rows repeat: one entry gives the singular label, two or none
  // give the plural.
  const annot::links::AddressLinks found{{}, 0, "http://a.example"};
  const struct {
    Edit edit;
    const char* label;
    EditScope scope;
    const char* action;  // the permission's words
  } rows[] = {
      {add(K::Note{}), "Add sticky note", EditScope::Comments, "comments"},
      {add(K::Line{annot::LineEnding::None, annot::LineEnding::OpenArrow, {}, {}}), "Add arrow", EditScope::Comments,
       "comments"},
      {add(K::Polygon{true, {}}), "Add cloud", EditScope::Comments, "comments"},
      // An attachment brings an embedded file: the whole document changes.
      {add(K::FileAttachment{}), "Add file attachment", EditScope::Document, "comments"},
      {DeleteComment{at}, "Delete comment", EditScope::Comments, "comments"},
      {EditComment{"x", at}, "Edit comment", EditScope::Comments, "comments"},
      {Reply{"x", "Ann", at}, "Reply", EditScope::Comments, "comments"},
      {SetReviewStatus{"Ann", at, annot::ReviewState::Accepted}, "Set status Accepted", EditScope::Comments,
       "comments"},
      {Erase{{}, at, 4}, "Erase", EditScope::Comments, "comments"},
      {ReplaceText{}, "Replace text", EditScope::Comments, "comments"},
      {SetCheckmark{"Ann", at, true}, "Mark with checkmark", EditScope::Comments, "comments"},
      {SetCheckmark{"Ann", at, false}, "Remove checkmark", EditScope::Comments, "comments"},
      {LockComment{at, true}, "Lock comment", EditScope::Comments, "comments"},
      {LockComment{at, false}, "Unlock comment", EditScope::Comments, "comments"},
      {MoveComment{at, 1, 1}, "Move comment", EditScope::Comments, "comments"},
      {ResizeComment{{}, at}, "Resize comment", EditScope::Comments, "comments"},
      {StyleComment{}, "Change comment properties", EditScope::Comments, "comments"},
      {FillComment{}, "Change comment properties", EditScope::Comments, "comments"},
      {SetCommentInfo{}, "Change comment properties", EditScope::Comments, "comments"},
      {AddLink{{annot::links::LinkTarget::Page{0}}, {}, 0, {}}, "Add link", EditScope::Document,
       "changes to the document"},
      {EditLink{}, "Change link properties", EditScope::Document, "changes to the document"},
      {DeleteLink{}, "Delete link", EditScope::Document, "changes to the document"},
      {RemoveAllLinks{}, "Remove all links", EditScope::Document, "changes to the document"},
      {CreateLinks{{found}, {}}, "Create link", EditScope::Document, "changes to the document"},  // counted
      {CreateLinks{{found, found}, {}}, "Create links", EditScope::Document, "changes to the document"},
      {CreateLinks{}, "Create links", EditScope::Document, "changes to the document"},
  };
  // Annotating (bit 6) without modifying (bit 4), and the other way round.
  const crypt::Permissions annotate_only{0xFFFFF0C0u | (1u << 5), false};
  // The two masks differ only in bits 4 and 6: 0xFFFFF0E0 may annotate, 0xFFFFF0C8 may modify.
  // Neither has the owner flag, which would let every row pass.
  const crypt::Permissions modify_only{0xFFFFF0C0u | (1u << 3), false};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.edit.label(), row.label);
    EXPECT_EQ(row.edit.scope(), row.scope);
    EXPECT_EQ(row.edit.password_change(), std::nullopt);
    // The comparison goes through string_view because == on two const char* would compare
    // addresses. The expected permission follows this word and not the scope: a file attachment
    // has Document scope, yet the right to comment is enough for it.
    const bool comment = std::string_view(row.action) == "comments";
    EXPECT_EQ(row.edit.required_permission(annotate_only).ok(), comment);
    EXPECT_EQ(row.edit.required_permission(modify_only).ok(), !comment);
    // Picks the mask that lacks the needed right, so each row yields a refusal whose text can be
    // checked. "Delete link", for example, is tried with annotate_only.
    const auto refused = row.edit.required_permission(comment ? modify_only : annotate_only);
    // An ASSERT leaves the whole test, so error() is not read from a successful answer; the rows
    // after it are then not run.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), std::string("the document's security settings don't allow ") + row.action +
                                             "; open it with the owner password to make this change");
  }
  // A batch of comment edits stays in the comments' scope; a link among
  // them makes it the document's.
  EXPECT_EQ(Edit(Batch{"b", {DeleteComment{at}, LockComment{at, true}}}).scope(), EditScope::Comments);
  // The widest scope among the members wins, so one link edit is enough to turn the whole batch
  // into a document change.
  EXPECT_EQ(Edit(Batch{"b", {DeleteComment{at}, DeleteLink{}}}).scope(), EditScope::Document);
}

TEST(ProtectionSettings, PasswordRules) {
  struct Row {
    std::optional<std::string> open;
    std::optional<std::string> owner;
    std::uint8_t level;
    const char* error;  // nullptr: passes
  };
  // The rows also fix the order of the checks. Two missing passwords are reported as missing, not
  // as equal, and two empty ones as equal, not as empty. Level 3 is the one that accepts the two
  // UTF-8 bytes of an accented letter; level 2 refuses the same password. A tab is ASCII but a
  // control character, so level 0 refuses it.
  const Row rows[] = {
      {std::nullopt, std::nullopt, 3, "enter a password to open the document, a permissions password, or both"},
      {"", "", 3, "the open password and the permissions password must be different"},  // equality comes first
      {"same", "same", 3, "the open password and the permissions password must be different"},
      {"", "owner", 3, "passwords can't be empty"},
      {"caf\xC3\xA9", std::nullopt, 2,
       "this compatibility level supports only plain ASCII passwords; use AES-256 (PDF 2.0 and later)"},
      {"caf\xC3\xA9", std::nullopt, 3, nullptr},  // AES-256 takes Unicode passwords
      {"tab\there", std::nullopt, 0,
       "this compatibility level supports only plain ASCII passwords; use AES-256 (PDF 2.0 and later)"},
      {"open", std::nullopt, 1, nullptr},     // only an open password
      {std::nullopt, "owner~ ", 0, nullptr},  // space and tilde are plain ASCII
  };
  for (const Row& row : rows) {
    ProtectionSettings s;
    s.open_password = row.open;
    s.permissions_password = row.owner;
    s.compatibility = row.level;
    const auto answer = s.validate();
    if (!row.error) {
      // The streamed message is evaluated only if the expectation fails, so a passing row never
      // asks a good answer for its error.
      EXPECT_TRUE(answer.ok()) << answer.error().message();
    } else {
      ASSERT_FALSE(answer.ok()) << row.error;
      EXPECT_EQ(answer.error().message(), row.error);
    }
  }
}

TEST(ProtectionSettings, PermissionValue) {
  // Builds the expected mask from 1-based bit numbers, so the rows can be read against the PDF
  // permission table.
  const auto bits = [](std::initializer_list<int> numbers) {
    std::uint32_t v = 0;
    for (int n : numbers) v |= permission_bit(n);
    return v;
  };
  struct Row {
    bool owner;
    std::uint8_t printing, changes;
    bool copy, readers;
    std::uint32_t value;
  };
  // Bit 10 is set in the second row by screen readers and in the third by copying, although
  // readers is false there. Changes level 3 brings form filling (bit 9) along with comments (bit
  // 6).
  const Row rows[] = {
      {false, 0, 0, false, false, 0xFFFFFFFFu},            // no permissions password: everything
      {true, 2, 3, false, true, bits({3, 6, 9, 10, 12})},  // high printing, comments, screen readers
      {true, 1, 1, true, false, bits({3, 5, 10, 11})},     // low printing, page changes, copying
      {true, 0, 2, false, false, bits({9})},               // form filling only
      {true, 0, 4, false, false, bits({4, 6, 9})},         // any change but extracting pages
      {true, 0, 0, false, false, 0},                       // nothing allowed
  };
  for (const Row& row : rows) {
    ProtectionSettings s;
    s.open_password = "open";
    // The restrictions count only once a permissions password is set. The first row has everything
    // switched off and an open password, yet its mask is all ones.
    if (row.owner) s.permissions_password = "owner";
    s.printing = row.printing;
    s.changes = row.changes;
    s.allow_copy = row.copy;
    s.allow_screen_readers = row.readers;
    EXPECT_EQ(s.permission_value(), row.value);
  }
}

TEST(EditContext, SameKeyWithoutTimeGivesTheSameSequence) {
  EditContext a(std::nullopt, 42);
  EditContext b(std::nullopt, 42);
  EditContext c(std::nullopt, 43);
  // Kept in a variable because each call moves the sequence on, and the first number is needed
  // again for the comparison with c.
  const std::uint64_t first = a.next_u64();
  EXPECT_EQ(first, b.next_u64());
  EXPECT_EQ(a.next_u64(), b.next_u64());
  EXPECT_NE(first, c.next_u64());
  EXPECT_FALSE(a.date_text);
}

// Names come from the system's generator: unique, lower-case version-4
// UUIDs with the RFC 4122 variant (8, 9, a or b first in the fourth group).
TEST(EditContext, ItemNamesAreVersionFourUuids) {
  EditContext context(0, 7);
  EXPECT_EQ(context.date_text, "D:19700101000000Z");
  // regex_match must match the whole name, so the pattern needs no anchors.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const ItemStamp stamp = context.new_item().value();
    EXPECT_TRUE(std::regex_match(stamp.name, uuid)) << stamp.name;
    EXPECT_EQ(stamp.date, context.date_text);
    seen.insert(stamp.name);
  }
  // The set drops duplicates, so 200 entries after 200 insertions prove that no name came twice.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(EditContext, RandomBytesDifferEveryTime) {
  EditContext context(std::nullopt, 1);
  const auto a = context.random_bytes();
  const auto b = context.random_bytes();
  // Both results must be good before value() is read below.
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(a.value(), b.value());
}

}  // namespace
}  // namespace vl::engine
