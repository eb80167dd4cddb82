// The combine view in the centre of the Home view: the list of files to
// combine with their page choices, as its table or its grid of cards, and
// its member of ui.state ("combine"). The combination itself is the
// combine workflow's job.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "combine_grid_view.hpp"
#include "desktop/core/panel_unit.hpp"
#include "desktop/models/combine_checks.hpp"
#include "desktop/models/combine_columns.hpp"
#include "desktop/models/combine_list.hpp"
#include "engine/file_bytes.hpp"
#include "engine/session.hpp"

struct ImRect;

namespace vl::desktop {

class Widgets;
namespace theme {
struct Palette;
}

class CombineFilesView final : public PanelUnit {
 public:
  // The open file choice that adds to the list (Pickers::asking).
  struct AddChoice {};

  std::string_view id() const override { return "view.combine"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // combine-view and combine-zoom, and the stored columns of its table.
  void attach_settings(SettingTable& settings) override;
  Slot slot() const override { return Slot::Centre; }
  std::string_view key() const override { return "combine"; }
  std::string_view title() const override { return "Combine files"; }
  bool serves(const Ctx& ctx) const override { return showing(ctx); }
  void draw(Ctx& ctx, canvas::Rect area) override;
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  void upkeep(Ctx& ctx) override;
  // Ctrl+A, Alt+Up and Alt+Down, Delete and the arrows act on the list
  // while no text field or popup has the keyboard; Escape then leaves the
  // view (leave).
  bool keys(Ctx& ctx) override;

  // Shows the view in the centre: no tab active.
  void open(Ctx& ctx);
  // Back to the document whose tab was active when the view opened, or to
  // the Home page when that tab is gone.
  void leave(Ctx& ctx);
  // While no tab is active and the view was opened.
  bool showing(const Ctx& ctx) const override;
  combine_ui::CombineState& list() { return combine_; }
  // The table's column order and widths.
  const combine_ui::CombineColumns& columns() const { return columns_; }
  const combine_ui::CombineState& list() const { return combine_; }
  // Reads the files and adds them in order; one that can't be read adds
  // none ("Couldn't read {name}: {e}"). A file that would take the list
  // past what it may hold is not read, nor any after it; those before it
  // are added.
  struct Added {
    std::size_t files = 0;  // entries made
    bool full = false;      // it stopped at the limit
  };
  Added add_paths(Ctx& ctx, const std::vector<std::string>& paths);
  // The folder's PDFs, sorted by name, with those of its subfolders when
  // asked; "No PDFs found in {folder}" shows the view all the same.
  void add_folder(Ctx& ctx, const std::filesystem::path& folder, bool subfolders);
  // Whether the file choice that adds to the list is open.
  bool adding(const Ctx& ctx) const;
  // Checks each file and appends those that can be used; the others get
  // "Couldn't add {name}: {e}". The view opens either way.
  void add(Ctx& ctx, std::vector<std::pair<std::string, engine::FileBytes>> files);
  void add_loaded_files(Ctx& ctx, std::vector<combine_ui::LoadedFile> files);
  // The documents' bytes as they are now, unsaved changes and all.
  void add_open_documents(Ctx& ctx, const std::vector<engine::DocumentId>& ids);
  // The unlock prompt at that screen point for those of the entries that
  // are locked; none locked: nothing.
  void open_unlock(Ctx& ctx, std::vector<std::uint64_t> keys, std::array<float, 2> position);
  // The entries' chosen pages in list order as "Combined.pdf" (the
  // workflow's job); the list is emptied once it is made.
  void run(Ctx& ctx);
  // Positions of the entries shown with their pages.
  std::vector<std::size_t> expanded() const;

 private:
  // What the list's table asked for this frame, applied once it is drawn.
  struct TableAction {
    std::optional<std::size_t> select;  // the row clicked or whose pages field took the keyboard
    bool ctrl = false;
    bool shift = false;
    // The dragged row and the row it was dropped on.
    std::optional<std::pair<std::size_t, std::size_t>> move;
    std::optional<combine_ui::SortKey> sort;
    // A pages field lost the keyboard: its typing is one undo step.
    bool typing_ended = false;
    // A locked row's "Unlock…", and where its prompt opens.
    std::optional<std::pair<std::size_t, std::array<float, 2>>> unlock;
  };
  // A row being dragged, and the list's revision when it began.
  struct RowDrag {
    std::size_t row = 0;
    std::uint64_t revision = 0;
  };
  TableAction draw_table(Ctx& ctx, ImVec2 size);
  // The table's rows, only those in view, and one row's cells.
  void draw_rows(Ctx& ctx, TableAction& action);
  void draw_row(Ctx& ctx, std::size_t index, bool duplicate, TableAction& action);
  // The row's grip: a drag source of the row.
  void row_grip(Widgets& widgets, const theme::Palette& palette, std::size_t index);
  // A dragged row dropped on row `index` moves before or after it; a line
  // shows where. The move once it is dropped.
  std::optional<std::pair<std::size_t, std::size_t>> row_drop(const theme::Palette& palette, const ImRect& row_rect,
                                                              std::size_t index) const;
  // The toolbar's line: adds files, moves and removes the selection.
  enum class ToolbarAction { None, Add, Up, Down, Remove, Unlock, Undo, Redo };
  ToolbarAction toolbar(Ctx& ctx);
  // The grid's thumbnail size: smaller, a slider, the percentage (a click
  // resets it) and larger, at the toolbar line's right end; each asks the
  // grid for the size through pending_zoom.
  void zoom_control(Ctx& ctx, float line_right);
  // The menu of "More ways to add files"; true when "Add files…" was chosen.
  bool add_menu(Ctx& ctx);
  // The menu of "Add open documents": all of them, or one.
  void open_documents_menu(Ctx& ctx);
  // The folder picker whose PDFs (with those of its subfolders) are added.
  void pick_folder(Ctx& ctx, bool subfolders);
  // Where the unlock prompt of the toolbar's "Unlock…" opens.
  std::array<float, 2> unlock_at_{};

  combine_ui::CombineState combine_;
  // Bumped whenever the table's columns must be laid out afresh (moved,
  // reset, or unresized ones refitted to a new width).
  std::uint64_t layout_version_ = 0;
  float last_list_width_ = 0;
  combine_ui::CombineColumns columns_;
  // A heading is being dragged: its release is no click.
  bool heading_dragged_ = false;
  // The document whose view the combine view was opened from.
  std::optional<engine::DocumentId> opened_from_;
  // Escape is the view's own this frame: when its drawing began, no popup,
  // preview or unlock prompt was open to take it.
  bool escape_free_ = false;
  CombineGridView cards_;
};

}  // namespace vl::desktop
