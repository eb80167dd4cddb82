// The comment tools this program places, picked by their commands or from
// the quick tool strip: the attach tool asks for a file where it is
// clicked and embeds it; the text-markup tools turn a finished text
// selection into their comment; Replace opens the composer for the new
// text; the others shape one on a page, which gets the tool's look and
// the author here, or open the composer for its text (one undo step
// each). After a placement the tool goes back to Select unless it is
// kept. The composer, the page's comment menu and the current tool's
// options are drawn here too. The tools' looks are kept in the settings
// record ("comment_styles").
#pragma once

#include <array>
#include <optional>
#include <string>

#include "annot/point.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/core/page_tool.hpp"
#include "desktop/models/comment_state.hpp"

namespace vl::desktop {

// What the attach tool's file choice is for.
struct AttachFile {};

class CommentsTool final : public PageToolUnit {
 public:
  std::string_view id() const override { return "tool.comments"; }
  void attach(CommandTable& commands, Requests& requests) override;
  void attach_settings(SettingTable& settings) override;
  // Always asked: the composer and the comment menu serve any tool.
  std::span<const QuickToolTag> tags() const override { return {}; }
  int priority() const override { return 60; }
  // The current comment tool's look, for the preview of what it draws;
  // the pointer over the page's comments and what the tool shapes there,
  // unless an earlier tool took it.
  bool pointer(PageCtx& page) override;
  // The finished selection's markup, the shaped comment, the composer and
  // the comment menu.
  void after_canvas(Ctx& ctx, DocView& view) override;
  // The group buttons go before the fill-and-sign one.
  int strip_place() const override { return 30; }
  void strip_button(Ctx& ctx, float size, std::optional<std::string>& command) override;
  void strip_options(Ctx& ctx, float size) override;
  // The look each comment tool gives what it places.
  comments::CommentStyles& styles() { return styles_; }

 private:
  void pick(Ctx& ctx, CommentTool tool);
  void mark_up_selection(Ctx& ctx, DocView& view, const engine::Document& document);
  void use_composer(Ctx& ctx, DocView& view, const engine::Document& document);
  // Make Current Properties Default: the comment's look for its tool.
  void make_default(Ctx& ctx, const engine::Document& document, comments::CommentRef ref);
  // Asks for the file the attach tool embeds at the point of the page.
  void pick_attachment(Ctx& ctx, const DocView& view, std::uint64_t page, annot::Point at);

  comments::CommentStyles styles_;
  // The comment tool each group's strip button shows: the last one chosen.
  std::array<CommentTool, 3> group_tools_{CommentTool::Note, CommentTool::Highlight, CommentTool::Ink};
  // The comment tool stays after it placed a comment ("Keep tool selected").
  bool keep_tool_ = false;
};

}  // namespace vl::desktop
