// Texts holding right-to-left script for a toolkit that draws every line's
// characters left to right as stored: each line is put into the order it
// is seen in, Arabic letters in their joined presentation forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl::desktop::widgets {

// U+0590..U+08FF, U+FB1D..U+FDFF, U+FE70..U+FEFC, U+10800..U+10FFF and
// U+1E800..U+1EFFF.
bool is_rtl_char(char32_t c);
// U+061C, U+200E, U+200F, U+202A..U+202E and U+2066..U+2069.
bool is_bidi_control(char32_t c);
// Shift, Control, Command and Option as drawn in shortcut labels.
bool is_modifier_symbol(char32_t c);
// ( ) < > [ ] { } and the guillemets swapped; any other character itself.
char32_t mirror_bracket(char32_t c);
bool has_rtl(std::string_view text);

enum class Direction { LeftToRight, RightToLeft };

// A text as it is drawn: the input itself when it holds no right-to-left
// character (nothing copied), else its display order.
class DisplayText {
 public:
  explicit DisplayText(std::string_view input) : input_(input) {}
  explicit DisplayText(std::string reordered) : owned_(std::move(reordered)) {}
  std::string_view view() const { return owned_ ? std::string_view(*owned_) : input_; }
  operator std::string_view() const { return view(); }  // NOLINT: drawn where a view is taken
  explicit operator std::string() const { return std::string(view()); }

 private:
  std::string_view input_;
  std::optional<std::string> owned_;
};

// A one-line text the program shows (a file name, an author) laid out
// with a left-to-right base: reorder_runs when it holds right-to-left
// script. The input must outlive the answer.
DisplayText display_order(std::string_view text);

// A translated interface text of a right-to-left language: a copy when it
// holds no right-to-left script, else each line (split at line feeds)
// through visual_line.
std::string visual_text(std::string_view text);

// One line with a right-to-left base: leading and trailing white space
// stay where they are, a closing colon after fewer than four words stays
// at the end, and {placeholders} and shortcut labels are kept whole.
std::string visual_line(std::string_view line);

// The whole text in display order for that base direction, paragraph by
// paragraph, Arabic joined first; bidirectional controls are left out.
// Text that is not UTF-8 comes back unchanged.
std::string reorder_runs(std::string_view text, Direction base);

// One right-to-left run (UTF-32) in display order: its segments of
// right-to-left script and of other characters from last to first, the
// others reversed with their brackets mirrored. Since the toolkit draws
// code points left to right, the script segments are reversed too, a
// combining mark staying after the letter it sits on.
std::u32string reverse_rtl_run(std::u32string_view run);

// Placeholders U+E000 + n in place of the spans find_protected_span
// finds (at most 64), and the spans' texts.
std::pair<std::string, std::vector<std::string>> protect_spans(std::string_view text);

// The first {brace span} or shortcut label (a modifier symbol and the
// characters around it up to white space, right-to-left script or a
// bracket), the earlier one, the brace span on a tie; [start, end) bytes.
std::optional<std::pair<std::size_t, std::size_t>> find_protected_span(std::string_view text);

}  // namespace vl::desktop::widgets
