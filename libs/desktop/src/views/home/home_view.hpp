// The centre while no tab is active and the combine view is not open:
// Home, with the recommended tools, the pinned folders' newest PDFs (each
// folder rescanned on a worker while Home shows), the recent files and
// the privacy note.
#pragma once

#include <string>
#include <vector>

#include "desktop/core/panel_unit.hpp"
#include "desktop/models/pinned_folders.hpp"
#include "desktop/recent.hpp"

namespace vl::desktop {

// A recent file's summary line: "3 pages  ·  12 KB", the count in the
// language's plural form.
std::string recent_summary(const RecentFile& file);

class HomeView final : public PanelUnit {
 public:
  // The folder choice that pins a folder (Pickers::asking).
  struct PinChoice {};

  std::string_view id() const override { return "view.home"; }
  void attach(CommandTable& commands, Requests& requests) override;
  Slot slot() const override { return Slot::Centre; }
  std::string_view key() const override { return "home"; }
  std::string_view title() const override { return "Home"; }
  void draw(Ctx& ctx, canvas::Rect area) override;

  // Opens the folder picker "Pin a folder to Home".
  void pick_folder(Ctx& ctx);
  // Pins the folder and says so; a refused one changes nothing.
  void pin(Ctx& ctx, const std::string& folder);
  void unpin(Ctx& ctx, const std::string& folder);
  const folders_ui::FoldersState& folders() const { return folders_; }

 private:
  // The folders section: heading, each pinned folder and its newest PDFs.
  void draw_folders(Ctx& ctx, float width);
  // Starts the rescan on the worker when one is due.
  void scan_if_due(Ctx& ctx, double now);

  folders_ui::FoldersState folders_;
};

}  // namespace vl::desktop
