// The operations that belong to the model's records: styles resolved
// against a parent, the text of a value, choice-list values, border tests.
#include <algorithm>

#include "base/utf8.hpp"
#include "xfa/model.hpp"

namespace vl::xfa::model {

// A visible edge of zero thickness counts as not drawn.
bool Edge::is_drawn() const { return presence == Presence::Visible && thickness > 0; }

// The border's own presence outranks its edges: when it is not visible, no edge is reported,
// whatever each one says.
std::array<bool, 4> Border::drawn_edges() const {
  if (presence != Presence::Visible) return {false, false, false, false};
  return {edges[0].is_drawn(), edges[1].is_drawn(), edges[2].is_drawn(), edges[3].is_drawn()};
}

std::optional<Color> Border::visible_fill() const {
  if (presence != Presence::Visible) return std::nullopt;
  return fill;
}

// An embedded object makes the paragraph non-blank even when its run has no text. A paragraph
// without runs is blank.
bool RichParagraph::is_blank() const {
  return std::all_of(runs.begin(), runs.end(),
                     [](const RichRun& run) { return !run.embed && base::utf8::trim(run.text).empty(); });
}

// Paragraphs are joined by a newline and runs by nothing, so runs "a", "b" followed by a paragraph
// "c" give "ab\nc". Images, lines and other shapes have no text and return nullopt, which differs
// from an empty string.
std::optional<std::string> Value::as_text() const {
  if (const auto* text = std::get_if<std::string>(&content)) return *text;
  const auto* rich = std::get_if<std::vector<RichParagraph>>(&content);
  if (rich == nullptr) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < rich->size(); ++i) {
    if (i > 0) out += '\n';
    for (const RichRun& run : (*rich)[i].runs) out += run.text;
  }
  return out;
}

// Shapes and images are never blank, even though as_text has nothing to return for them.
bool Value::is_blank() const {
  if (std::holds_alternative<std::monostate>(content)) return true;
  if (const auto* text = std::get_if<std::string>(&content)) return base::utf8::trim(*text).empty();
  if (const auto* rich = std::get_if<std::vector<RichParagraph>>(&content)) {
    return std::all_of(rich->begin(), rich->end(), [](const RichParagraph& p) { return p.is_blank(); });
  }
  return false;
}

// Text that already is a save value is kept, so applying this twice is harmless unless a save
// value equals another item's display text. Otherwise the position in display_items picks the save
// item; a non-empty save_items must therefore be at least as long as display_items, which
// parse_items ensures by padding. Unknown text passes through.
std::string Field::save_value(std::string_view text) const {
  if (save_items.empty() || std::find(save_items.begin(), save_items.end(), text) != save_items.end()) {
    return std::string(text);
  }
  const auto shown = std::find(display_items.begin(), display_items.end(), text);
  if (shown == display_items.end()) return std::string(text);
  return save_items[static_cast<std::size_t>(shown - display_items.begin())];
}

std::string Field::choice_value(std::string_view text) const {
  if (ui != UiKind::ChoiceList) return std::string(text);
  std::vector<std::string_view> lines;
  // The bound is inclusive so that text ending in a newline, or empty text, is read as one last
  // empty line. That line is then dropped, and at becomes size + 1, which ends the loop.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = base::utf8::trim(line);
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  if (!multi_select) return save_value(lines.empty() ? std::string_view() : lines.front());
  // No more values are kept than there are display items, but one is allowed when the list has
  // none.
  const std::size_t most = std::max<std::size_t>(display_items.size(), 1);
  std::vector<std::string> kept;
  for (std::string_view line : lines) {
    if (kept.size() >= most) break;
    std::string value = save_value(line);
    // Duplicates are compared after mapping to save values, so a display text and its own save
    // value count once.
    if (std::find(kept.begin(), kept.end(), value) == kept.end()) kept.push_back(std::move(value));
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '\n';
    out += kept[i];
  }
  return out;
}

// The explicit reference return type makes the visitor hand back the record's own base and not a
// copy. Each alternative of record must have a member called base.
const NodeBase& Node::base() const {
  return std::visit([](const auto& r) -> const NodeBase& { return r.base; }, record);
}

NodeBase& Node::base() {
  return std::visit([](auto& r) -> NodeBase& { return r.base; }, record);
}

// Defaulted comparisons go member by member, so a member added to these types takes part without a
// change here.
bool PageArea::operator==(const PageArea&) const = default;
bool Area::operator==(const Area&) const = default;
bool Subform::operator==(const Subform&) const = default;

// Starts from a copy of the parent and overwrites what the font sets, so an explicit false for
// bold switches off an inherited true.
TextStyle TextStyle::resolve(const Font& font, const TextStyle& parent) {
  TextStyle out = parent;
  if (font.typeface) out.typeface = *font.typeface;
  if (font.size) out.size = *font.size;
  if (font.color) out.color = *font.color;
  if (font.bold) out.bold = *font.bold;
  if (font.italic) out.italic = *font.italic;
  if (font.underline) out.underline = *font.underline;
  return out;
}

ParaStyle ParaStyle::resolve(const Para& para, const ParaStyle& parent) {
  ParaStyle out = parent;
  if (para.halign) out.halign = *para.halign;
  if (para.valign) out.valign = *para.valign;
  // Copied as an optional, unlike its neighbours, which copy the value inside.
  if (para.line_height) out.line_height = para.line_height;
  if (para.margin_left) out.margin_left = *para.margin_left;
  if (para.margin_right) out.margin_right = *para.margin_right;
  if (para.space_above) out.space_above = *para.space_above;
  if (para.space_below) out.space_below = *para.space_below;
  if (para.text_indent) out.text_indent = *para.text_indent;
  return out;
}

}  // namespace vl::xfa::model
