// The signature or initials being made in the signature dialog: typed
// text, strokes drawn on the pad and a chosen picture, kept side by side
// so that switching modes loses nothing, and what Apply would save.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/saved_signature.hpp"
#include "engine/signature_image.hpp"

namespace vl::desktop::fill_sign {

// The longest typed name or initials, in characters.
inline constexpr std::size_t kMaxTypedChars = 256;
// A pad move of at most this much (pad widths, x and y distances added)
// adds no point: a pen held still draws nothing.
inline constexpr float kPadStep = 0.002f;

enum class MarkMode : std::uint8_t { Type, Draw, Image };

struct SignatureMark {
  SignatureStrokes strokes;
  std::string text;  // as typed
  std::optional<engine::signature_image::SignatureImage> image;
  bool draw_mode = false;
  bool image_mode = false;  // wins over draw_mode
  bool initials = false;
  bool replacing = false;  // made from a saved value
};

// Image when image_mode, else Draw when draw_mode, else Type.
MarkMode mode(const SignatureMark& mark);
// Only the mode flags change: what the other modes hold stays. Type
// clears both flags, Draw sets its own and clears Image's, Image sets its own.
void set_mode(SignatureMark& mark, MarkMode mode);

// The first character of every white-space-separated word, in order, as
// written: "alex van doe" gives "avd".
std::string initials_of(std::string_view name);
// Type mode with the trimmed name, or its initials.
SignatureMark new_mark(std::string_view name, bool initials);
// The saved value in its own mode, replacing it.
SignatureMark mark_from_saved(const SavedSig& saved, bool initials);

// Whether Apply may save the mark: a picture in Image mode, a stroke of
// more than one point in Draw mode, a text not blank and of at most
// kMaxTypedChars characters in Type mode.
bool ready(const SignatureMark& mark);
// What the current mode holds as a saved value: the trimmed text, the
// strokes as drawn, the picture (none without one).
std::optional<SavedSig> to_saved(const SignatureMark& mark);
// Empties the text and the strokes and drops the picture, whatever the mode.
void clear(SignatureMark& mark);

// The text cut after kMaxTypedChars characters (never inside one).
void cut_to_limit(std::string& text);

// One frame of dragging on the pad (box: left, top, right, bottom on
// screen, y down): a drag that starts adds an empty stroke; the pointer,
// held to the box, goes on the last stroke in pad units (x from the left,
// y up from the bottom, both over the box's width) when that stroke is
// empty or the pointer moved more than kPadStep from its last point.
void pad_drag(SignatureStrokes& strokes, bool started, std::array<float, 2> pointer, const canvas::Rect& box);

}  // namespace vl::desktop::fill_sign
