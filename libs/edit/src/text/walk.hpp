// What paragraph detection keeps while it walks content: the graphics
// state, the fonts it loaded, the runs it found, and the memory of the
// previous run that decides whether the next one joins its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/matrix.hpp"
#include "content/operation.hpp"
#include "content/operation_list.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "edit/text/paragraphs.hpp"
#include "fonts/pdf_font.hpp"

namespace vl::edit::text::detail {

// A gap wider than this many em between two glyphs is a word break, as
// pdftotext reads it; kerning stays well below it, but justified lines
// set with narrow gaps instead of spaces (a fifth of an em) reach it.
constexpr double kWordGapEm = 0.15;

// A font resource as loaded for one content; readable false for a missing
// or unreadable one, whose codes still advance but show no text.
struct LoadedFont {
  std::shared_ptr<const fonts::PdfFont> font;
  bool readable = false;
};

// Every font name of one content, loaded at most once.
class FontCache {
 public:
  FontCache(const cos::Document& document, cos::Dictionary fonts) : document_(&document), fonts_(std::move(fonts)) {}
  const LoadedFont& get(const std::string& name);

 private:
  const cos::Document* document_;
  cos::Dictionary fonts_;
  std::map<std::string, LoadedFont> loaded_;
};

struct GraphicsState {
  std::vector<content::Operation> fill;
  std::optional<std::pair<std::string, LoadedFont>> font;
  content::Matrix ctm;
  double size = 0;
  double char_spacing = 0;
  double word_spacing = 0;
  double horizontal_scale = 1;
  double leading = 0;
  double rise = 0;
  std::int64_t rendering_mode = 0;

  TextState text_state() const;
};

// The state with the q saves under it; a form starts an empty stack.
struct StateStack {
  GraphicsState state;
  std::vector<GraphicsState> saved;
};

struct TextRun {
  GraphicsState state;
  GraphicsState text_object_state;
  std::string text;
  std::string font;
  std::string base_font;
  std::size_t operation = 0;
  content::Matrix start_matrix;
  content::Matrix line_matrix;
  std::size_t text_object_start = 0;
  cos::Rect box;
  double baseline_y = 0;
  double start_x = 0;
  double end_x = 0;
  std::size_t text_object_number = 0;
  double size = 0;
  bool bold = false;
  bool italic = false;
  bool decoded = true;
};

// A Do met while runs were extracted, for the walk that enters forms.
struct FormInvocation {
  std::string name;
  std::size_t operation = 0;
  GraphicsState state;
};

// The runs of operations in order; stack carries the state into and out of
// the content.
std::vector<TextRun> extract_runs(const content::OperationList& operations, FontCache& fonts, StateStack& stack,
                                  std::vector<FormInvocation>* forms);

// What the join test remembers of the previous run.
struct PreviousRun {
  std::size_t source = 0;
  std::size_t text_object_number = 0;
  double baseline_y = 0;
  double end_x = 0;
  double size = 1;
};

// Joins run to the last line or starts a line from source.
void add_run(std::vector<TextLine>& lines, std::optional<PreviousRun>& previous, const TextRun& run,
             std::size_t source);

// Without the lines of only white space.
void drop_blank_lines(std::vector<TextLine>& lines);

}  // namespace vl::edit::text::detail
