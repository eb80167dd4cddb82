/*
 * Keeps the rules of a signature being made, apart from any drawing. A mark holds text, strokes
 * and a picture side by side, and two flags say which of them counts; ready and to_saved go
 * through mode to look at that one alone. A mark starts from new_mark or mark_from_saved, is
 * edited by typing, pad_drag or a chosen picture, and leaves through to_saved.
 */
#include "desktop/dialogs/signature/signature_mark.hpp"

#include <algorithm>
#include <cmath>

#include "base/overloaded.hpp"
#include "base/utf8.hpp"

namespace vl::desktop::fill_sign {
namespace {

// Counts characters, not bytes: next_char moves the position past one whole character per round.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) base::utf8::next_char(text, at);
  return count;
}

}  // namespace

// The picture flag is looked at first, so it wins when both are set.
MarkMode mode(const SignatureMark& mark) {
  if (mark.image_mode) return MarkMode::Image;
  return mark.draw_mode ? MarkMode::Draw : MarkMode::Type;
}

void set_mode(SignatureMark& mark, MarkMode mode) {
  // Image wins over the draw flag, which it leaves as it was.
  if (mode != MarkMode::Image) mark.draw_mode = mode == MarkMode::Draw;
  mark.image_mode = mode == MarkMode::Image;
}

std::string initials_of(std::string_view name) {
  std::string out;
  bool in_word = false;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(name, at);
    const bool space = base::utf8::is_white_space(c);
    // Copies the whole character, however many bytes it takes, and leaves its case alone. Only
    // white space parts words: "blue  red-green" gives "br".
    if (!space && !in_word) out.append(name.substr(start, at - start));
    in_word = !space;
  }
  return out;
}

SignatureMark new_mark(std::string_view name, bool initials) {
  SignatureMark mark;
  mark.text = initials ? initials_of(name) : std::string(base::utf8::trim(name));
  mark.initials = initials;
  return mark;
}

// The saved kind decides the mode. Typed text sets no flag and relies on the defaults of a new
// mark.
SignatureMark mark_from_saved(const SavedSig& saved, bool initials) {
  SignatureMark mark;
  mark.initials = initials;
  mark.replacing = true;
  std::visit(base::Overloaded{[&mark](const SavedSig::Drawn& drawn) {
                                mark.strokes = drawn.strokes;
                                mark.draw_mode = true;
                              },
                              [&mark](const SavedSig::Typed& typed) { mark.text = typed.text; },
                              [&mark](const SavedSig::Image& image) {
                                mark.image = image.picture;
                                mark.image_mode = true;
                              }},
             saved.value);
  return mark;
}

bool ready(const SignatureMark& mark) {
  switch (mode(mark)) {
    case MarkMode::Image: return mark.image.has_value();
    case MarkMode::Draw:
      return std::ranges::any_of(mark.strokes, [](const SignatureStroke& stroke) { return stroke.size() > 1; });
    case MarkMode::Type: break;
  }
  // Blank text is refused after trimming, but the length is counted untrimmed, so spaces at the
  // ends use up the limit.
  return !base::utf8::trim(mark.text).empty() && char_count(mark.text) <= kMaxTypedChars;
}

// Does not judge the content: strokes without a line, or blank text, still give a value. Callers
// must ask ready as well.
std::optional<SavedSig> to_saved(const SignatureMark& mark) {
  switch (mode(mark)) {
    case MarkMode::Image:
      if (!mark.image) return std::nullopt;
      return SavedSig{SavedSig::Image{*mark.image}};
    case MarkMode::Draw: return SavedSig{SavedSig::Drawn{mark.strokes}};
    case MarkMode::Type: break;
  }
  return SavedSig{SavedSig::Typed{std::string(base::utf8::trim(mark.text))}};
}

// Empties all three modes, not just the current one. The mode, the initials flag and the replacing
// flag stay.
void clear(SignatureMark& mark) {
  mark.strokes.clear();
  mark.text.clear();
  mark.image.reset();
}

void cut_to_limit(std::string& text) {
  std::size_t end = 0;
  for (std::size_t chars = 0; chars < kMaxTypedChars && end < text.size(); ++chars) base::utf8::next_char(text, end);
  // end always falls between characters, so the cut never splits one. Shorter text reaches its own
  // end and stays as it is.
  text.resize(end);
}

void pad_drag(SignatureStrokes& strokes, bool started, std::array<float, 2> pointer, const canvas::Rect& box) {
  if (started) strokes.emplace_back();
  if (strokes.empty()) return;
  const float width = box[2] - box[0];
  // Written as negations so that NaN is turned away too. std::clamp below needs each lower bound
  // to be no greater than its upper one.
  if (!(width > 0) || !(box[3] >= box[1])) return;
  const float x = std::clamp(pointer[0], box[0], box[2]), y = std::clamp(pointer[1], box[1], box[3]);
  // Both axes are divided by the width, which keeps the proportions at any size, and y grows
  // upwards. With left 100, bottom 400 and width 460, the pointer (330, 354) becomes (0.5, 0.1).
  const SignaturePoint point{(x - box[0]) / width, (box[3] - y) / width};
  SignatureStroke& stroke = strokes.back();
  // Holding still adds nothing. The distance is taken from the last kept point, so a slow drag
  // adds one once it has gone far enough.
  if (!stroke.empty() && std::abs(point[0] - stroke.back()[0]) + std::abs(point[1] - stroke.back()[1]) <= kPadStep) {
    return;
  }
  stroke.push_back(point);
}

}  // namespace vl::desktop::fill_sign
