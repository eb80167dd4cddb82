// The images of "Edit text & images": asked before the paragraph pass on
// each page, it outlines the page's images and lets the user pick one,
// move it, resize it by a corner, turn, flip, replace, save or delete it
// from its menu, and turn, flip or replace it from the Edit image section
// of the Tools panel. Each change is one undo step, the engine's image
// edit that the command line's image_edit makes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "desktop/core/page_tool.hpp"
#include "desktop/core/per_document.hpp"
#include "edit/images.hpp"
#include "image_pass.hpp"

namespace vl::desktop {

class EditImagesTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.edit_images"; }
  void attach(CommandTable& commands, Requests& requests) override;
  std::span<const QuickToolTag> tags() const override;
  // Before the paragraphs, which see a page it took as taken.
  int priority() const override { return 46; }
  bool pointer(PageCtx& page) override;
  bool keys(Ctx& ctx, DocView& view, bool typing) override;
  // Applies what the pass left, in order, then draws the image menu and
  // carries out what it asked.
  void after_canvas(Ctx& ctx, DocView& view) override;
  // The picked image of the active view: its page (from 1), its place in
  // the page's list, its box (page space) and whether it is a picture.
  void state(nlohmann::json& out, const Ctx& ctx) const override;
  void document_closed(engine::DocumentId document) override { states_.forget(document); }
  std::size_t documents_kept() const override { return states_.size(); }

 private:
  struct State {
    edit_text::ImageMemory pass;
    // Each page's images as of the document revision they were read at.
    std::map<std::uint64_t, std::vector<edit::images::ImageObject>> images;
    std::optional<std::uint64_t> version;
  };
  const std::vector<edit::images::ImageObject>& images(State& state, const engine::Document& document,
                                                       std::uint64_t page);
  void draw_menu(Ctx& ctx, DocView& view, State& state, const engine::Document& document);
  // The picked image's Edit image section; false when none is picked.
  bool draw_section(Ctx& ctx);
  // Replace: the image picker, whose file becomes the image's picture.
  // Save as: the image's own bytes to a file the user chooses.
  static void replace(Ctx& ctx, engine::DocumentId document, std::uint64_t page, std::size_t index);
  static void save_as(Ctx& ctx, const engine::Document& document, std::uint64_t page, std::size_t index);

  PerDocument<State> states_;
};

}  // namespace vl::desktop
