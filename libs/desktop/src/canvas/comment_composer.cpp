#include "desktop/canvas/comment_composer.hpp"

#include <algorithm>
#include <utility>

#include "annot/drawn_shape.hpp"
#include "base/utf8.hpp"

namespace vl::desktop::comments {
namespace {

constexpr double kTextBoxFontSize = 12;

annot::AnnotKind::Callout callout_geometry(const Composer& composer) {
  const auto prototype = std::get<annot::AnnotKind::Callout>(comments::prototype(CommentTool::Callout).value());
  const annot::Rect box = annot::text_box_rect(composer.anchor, composer.text, prototype.font_size);
  return {prototype.ending, box, annot::callout_knee(box, composer.tip), composer.tip, prototype.font_size};
}

// The replacement's edit, when its selected text is still known.
std::optional<engine::Edit> replacement(CommentState& state, const Composer& composer, const CommentStyles& styles,
                                        std::string_view author) {
  std::optional<std::vector<annot::Quad>> quads = std::exchange(state.replace_rects, std::nullopt);
  if (!quads) return std::nullopt;
  return engine::ReplaceText{styles.get(CommentTool::Replace),
                             styles.get(CommentTool::Caret),
                             std::move(*quads),
                             composer.text,
                             std::string(author),
                             composer.page};
}

}  // namespace

std::string_view composer_title(ComposerKind kind) {
  switch (kind) {
    case ComposerKind::Note: return "Sticky note";
    case ComposerKind::TextBox: return "Text box";
    case ComposerKind::Callout: return "Callout";
    case ComposerKind::InsertedText: return "Inserted text";
    case ComposerKind::Replacement: return "Replacement text";
    case ComposerKind::Edit: return "Edit comment";
  }
  return "";
}

std::string_view composer_hint(ComposerKind kind) {
  switch (kind) {
    case ComposerKind::TextBox:
    case ComposerKind::Callout: return "Type text";
    case ComposerKind::InsertedText: return "Text to insert";
    case ComposerKind::Replacement: return "Replacement text";
    case ComposerKind::Note:
    case ComposerKind::Edit: break;
  }
  return "Add a comment";
}

engine::Edit add_comment_edit(std::uint64_t page, CommentTool tool, annot::AnnotKind kind, std::string text,
                              const CommentStyles& styles, std::string author) {
  return engine::AddComment{annot::NewAnnotation{.style = styles.get(tool),
                                                 .contents = std::move(text),
                                                 .author = std::move(author),
                                                 .kind = std::move(kind),
                                                 .page = page}};
}

std::string trim_end(std::string_view text) {
  const std::string_view inner = base::utf8::trim(text);
  if (inner.empty()) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(inner.data() - text.data()) + inner.size()));
}

void open_composer(CommentState& state, Composer composer) { state.composer = std::move(composer); }

std::optional<engine::Edit> commit_composer(CommentState& state, const CommentStyles& styles, std::string_view author) {
  if (!state.composer) return std::nullopt;
  Composer composer = *std::exchange(state.composer, std::nullopt);
  composer.text = trim_end(composer.text);
  const auto add = [&](CommentTool tool, annot::AnnotKind kind) {
    state.composer_committed = true;
    return std::optional(
        add_comment_edit(composer.page, tool, std::move(kind), composer.text, styles, std::string(author)));
  };
  switch (composer.kind) {
    case ComposerKind::Note:
      return add(CommentTool::Note, annot::AnnotKind::Note{annot::NoteIcon::Comment, composer.anchor});
    case ComposerKind::TextBox:
      return add(CommentTool::FreeText,
                 annot::AnnotKind::TextBox{kTextBoxFontSize,
                                           annot::text_box_rect(composer.anchor, composer.text, kTextBoxFontSize)});
    case ComposerKind::Callout: return add(CommentTool::Callout, callout_geometry(composer));
    case ComposerKind::InsertedText:
      return add(CommentTool::Caret, annot::AnnotKind::InsertedText{annot::caret_rect(composer.anchor)});
    case ComposerKind::Replacement: {
      std::optional<engine::Edit> edit = replacement(state, composer, styles, author);
      if (edit) state.composer_committed = true;
      return edit;
    }
    case ComposerKind::Edit: return engine::Edit(engine::EditComment{composer.text, {composer.page, composer.index}});
  }
  return std::nullopt;
}

}  // namespace vl::desktop::comments
