// The page the marks dialog's preview shows: the chosen page of the
// document drawn with the mark on it, made on a worker the way OK makes
// it (a copy of the document, the same edit, the page drawn at the
// preview's size), so the mark stands over the content where the file
// gets it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "desktop/core/worker_copy.hpp"
#include "desktop/enumerations.hpp"
#include "desktop/file_choice.hpp"
#include "dialogs/marks/marks_state.hpp"
#include "engine/edit.hpp"
#include "render/raster/page_image.hpp"
#include "shell/context.hpp"

namespace vl::desktop {
class Ctx;
}

namespace vl::desktop::marks_ui {

// What a page picture was drawn from; any change draws it again.
struct PreviewKey {
  DocStamp document;
  std::uint64_t page = 0;
  float scale = 0;  // output pixels per page point
  MarkKind kind = MarkKind::HeaderFooter;
  MarksState settings;
  bool operator==(const PreviewKey&) const = default;
};

// On the worker: the copy reopened, the edit applied as OK applies it and
// the page (from 0) drawn at scale. Settings OK refuses leave the page as
// it is, as they leave the file.
base::Result<render::raster::PageImage, std::string> marked_page(const WorkerCopy& copy, const engine::Edit& edit,
                                                                 std::uint64_t page, float scale);

class MarksPreview {
 public:
  struct Shown {
    shell::TextureId texture = 0;  // 0: no picture has come yet
    bool current = false;          // drawn from the settings asked for now
  };
  // The picture to show for the key, asking for a new one when the last
  // one drawn was of other settings and none is being drawn.
  Shown picture(Ctx& ctx, const PreviewKey& key, std::uint64_t page_count);
  // The picture handed back for the window to free.
  void drop(std::vector<shell::TextureId>& retired);

 private:
  void ask(Ctx& ctx, const PreviewKey& key, std::uint64_t page_count);

  std::optional<PreviewKey> drawn_;  // what texture_ shows, or what failed to draw
  shell::TextureId texture_ = 0;
  // The document's bytes at the revision the last picture was asked for.
  std::optional<DocStamp> copied_;
  std::shared_ptr<const WorkerCopy> copy_;
};

}  // namespace vl::desktop::marks_ui
