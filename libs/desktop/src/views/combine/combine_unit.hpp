// The combine view in the centre of the Home view: the list of files to
// combine with their page choices, what the grid's loader read of each,
// its members of ui.state ("combine") and, after drawing, what the loader
// keeps loaded. The combination itself is the combine workflow's job.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "combine_grid_view.hpp"
#include "desktop/core/panel_unit.hpp"
#include "desktop/models/combine_grid.hpp"
#include "desktop/models/combine_list.hpp"
#include "engine/file_bytes.hpp"

namespace vl::desktop {

class CombineFilesView final : public PanelUnit {
 public:
  // The open file choice that adds to the list (Pickers::asking).
  struct AddChoice {};

  std::string_view id() const override { return "view.combine"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Centre; }
  std::string_view key() const override { return "combine"; }
  std::string_view title() const override { return "Combine files"; }
  bool serves(const Ctx& ctx) const override { return showing(ctx); }
  void draw(Ctx& ctx, canvas::Rect area) override;
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  void upkeep(Ctx& ctx) override;

  // Shows the view in the centre: no tab active.
  void open(Ctx& ctx);
  // While no tab is active and the view was opened.
  bool showing(const Ctx& ctx) const override;
  combine_ui::CombineState& list() { return combine_; }
  const combine_ui::CombineState& list() const { return combine_; }
  // Reads the files and adds them in order; one that can't be read adds
  // none ("Couldn't read {name}: {e}").
  void add_paths(Ctx& ctx, const std::vector<std::string>& paths);
  // The folder's PDFs, sorted by path, with those of its subfolders when
  // asked; "No PDFs found in {folder}" shows the view all the same.
  void add_folder(Ctx& ctx, const std::filesystem::path& folder, bool subfolders);
  // Whether the file choice that adds to the list is open.
  bool adding(const Ctx& ctx) const;
  // Checks each file and appends those that can be used; the others get
  // "Couldn't add {name}: {e}". The view opens either way.
  void add(Ctx& ctx, std::vector<std::pair<std::string, engine::FileBytes>> files);
  // The entries' chosen pages in list order as "Combined.pdf" (the
  // workflow's job); the list is emptied once it is made.
  void run(Ctx& ctx);
  // The grid's status of each entry in list order.
  std::vector<std::optional<combine_grid::EntryStatus>> thumbnails() const;
  // Positions of the entries shown with their pages.
  std::vector<std::size_t> expanded() const;
  std::optional<combine_grid::Preview> preview() const;
  // Entries the grid is still reading.
  std::size_t pending() const { return grid_ ? grid_->pending() : 0; }

 private:
  combine_ui::CombineState combine_;
  // Made with the first frame, which brings the waker its loader wakes.
  std::optional<combine_grid::CombineGrid> grid_;
  CombineGridView cards_;
};

}  // namespace vl::desktop
