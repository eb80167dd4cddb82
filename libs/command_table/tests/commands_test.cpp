/*
 * Checks the command table both as fixed data and as a view of an engine's state. The first test
 * walks every row once, gathering ids, labels and shortcuts, then probes menus, lookups and key
 * texts on chosen rows. The second drives one engine through opening, editing and undoing a
 * document, asking for availability and labels after each step. Its expectations therefore depend
 * on the order of those steps.
 */
#include "command_table/commands.hpp"

#include <gtest/gtest.h>

#include <set>

#include "testkit/small_pdfs.hpp"

namespace vl::command_table {
namespace {

using engine::Batch;

TEST(Commands, TableHoldsEveryCommandOnceWithItsMenusAndShortcuts) {
  ASSERT_EQ(all().size(), 187u);
  std::set<std::string_view> ids;
  std::set<std::string_view> labels;
  std::size_t shortcuts = 0;
  for (const Command& command : all()) {
    // insert reports false for a value already in the set, so a duplicate id or label fails here
    // and prints itself.
    EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    EXPECT_TRUE(labels.insert(command.label).second) << command.label;
    EXPECT_EQ(command.label.find("..."), std::string_view::npos) << command.label;
    EXPECT_FALSE(command.icon.empty()) << command.id;
    // Comparing the two booleans checks both directions: undo and redo must be off while typing,
    // and every other command must be on.
    EXPECT_EQ(command.works_while_typing, command.id != "edit.undo" && command.id != "edit.redo");
    shortcuts += command.shortcut.has_value();
  }
  EXPECT_EQ(shortcuts, 19u);
  const struct {
    const char* menu;
    std::size_t rows;
    const char* first;
  } menus[] = {{"File", 31, "file.open"},        {"Edit", 8, "edit.undo"},      {"View", 9, "view.palette"},
               {"Pages", 17, "page.find_blank"}, {"Help", 3, "help.shortcuts"}, {"Tools", 0, nullptr}};
  for (const auto& m : menus) {
    const auto rows = in_menu(m.menu);
    ASSERT_EQ(rows.size(), m.rows) << m.menu;
    // A null first marks a menu expected to be empty, such as Tools, where front() would have no
    // element to return.
    if (m.first) {
      EXPECT_EQ(rows.front()->id, m.first);
    }
  }
  EXPECT_EQ(find("page.rotate")->label, "Rotate pages clockwise");
  // Lookup takes a whole id: neither the leading part of "edit.undo" nor a menu's name finds a
  // row.
  EXPECT_EQ(find("edit"), nullptr);
  EXPECT_EQ(find("File"), nullptr);

  const struct {
    const char* id;
    const char* other;
    const char* mac;
    unsigned modifiers;
  } keys[] = {{"edit.redo", "Ctrl+Shift+Z", "\u21E7\u2318Z", 2},
              {"view.read_mode", "Ctrl+H", "\u2303\u2318H", 2},
              {"app.preferences", "Ctrl+,", "\u2318,", 1},
              {"file.save_as", "Ctrl+Shift+S", "\u21E7\u2318S", 2}};
  for (const auto& k : keys) {
    const Shortcut& shortcut = *find(k.id)->shortcut;
    EXPECT_EQ(shortcut_text(shortcut, false), k.other);
    EXPECT_EQ(shortcut_text(shortcut, true), k.mac);
    // The count can't be read off the Ctrl text: view.read_mode shows Ctrl+H but counts 2,
    // matching the two modifier signs of its Mac form.
    EXPECT_EQ(shortcut.modifier_count(), k.modifiers);
  }
}

TEST(Commands, AvailabilityAndLabelsFollowTheDocument) {
  Engine engine;
  const auto count_available = [&](std::optional<DocumentId> id) {
    std::size_t n = 0;
    for (const Command& command : all()) n += is_available(command, engine, id);
    return n;
  };
  // Without a document (or with one that is not open) only the 29 rows
  // that need none.
  EXPECT_EQ(count_available(std::nullopt), 29u);
  EXPECT_EQ(count_available(DocumentId{42}), 29u);
  const auto id = engine.open_bytes("a.pdf", testkit::pdf(testkit::document("", 2)));
  ASSERT_TRUE(id.ok());
  const Command& undo = *find("edit.undo");
  const Command& redo = *find("edit.redo");
  EXPECT_FALSE(is_available(undo, engine, id.value()));
  EXPECT_EQ(label(undo, engine, id.value()), "Undo");
  // No fields: clearing the form is unavailable, adding a field is not.
  EXPECT_FALSE(is_available(*find("form.clear"), engine, id.value()));
  EXPECT_TRUE(is_available(*find("form.add.text"), engine, id.value()));
  EXPECT_TRUE(is_available(*find("protect.password"), engine, id.value()));
  EXPECT_FALSE(is_available(*find("protect.remove"), engine, id.value()));

  // The batch carries a name and an empty second member, which is enough to record an undo step
  // and to make reverting available.
  ASSERT_TRUE(engine.apply(id.value(), Batch{"Rotate page", {}}).ok());
  EXPECT_TRUE(is_available(undo, engine, id.value()));
  EXPECT_TRUE(is_available(*find("file.revert"), engine, id.value()));
  EXPECT_EQ(label(undo, engine, id.value()), "Undo Rotate page");
  ASSERT_TRUE(engine.undo(id.value()).ok());
  EXPECT_EQ(label(undo, engine, id.value()), "Undo");
  EXPECT_EQ(label(redo, engine, id.value()), "Redo Rotate page");
  // The engine still holds the undone step here, but without a document id the label falls back to
  // the bare word.
  EXPECT_EQ(label(redo, engine, std::nullopt), "Redo");
}

}  // namespace
}  // namespace vl::command_table
