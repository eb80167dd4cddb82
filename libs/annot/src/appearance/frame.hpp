// What every comment kind's drawing shares: the entries read once by the
// generator, the resources and the content built so far, and the drawing
// of each kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "annot/rgb.hpp"
#include "cos/dictionary.hpp"
#include "cos/rect.hpp"
#include "cos/stream.hpp"

namespace vl::annot::appearance {

// One call's state; each drawing appends to content and resources.
struct Frame {
  const cos::Dictionary& annotation;
  std::string_view subtype;
  cos::Rect rect;            // Rect normalised
  double opacity = 1;        // CA in 0..1
  std::optional<Rgb> color;  // C, when it holds a colour
  double width = 1;          // border width, never negative
  cos::Dictionary resources;
  std::string content;  // "/GS0 gs\n" first when translucent

  // The form over the working rectangle with the content and resources.
  cos::Stream finish();
};

// "B\n" (fill and stroke), "f\n", "S\n" or "n\n" (neither).
std::string paint_operator(bool fill, bool stroke);

// Each gives the appearance of its kinds, or none.
std::optional<cos::Stream> draw_note(Frame& frame);
std::optional<cos::Stream> draw_attachment(Frame& frame);
std::optional<cos::Stream> draw_stamp(Frame& frame);
std::optional<cos::Stream> draw_text_markup(Frame& frame);
std::optional<cos::Stream> draw_redact(Frame& frame);
std::optional<cos::Stream> draw_shape(Frame& frame);
std::optional<cos::Stream> draw_caret(Frame& frame);
std::optional<cos::Stream> draw_ink(Frame& frame);
std::optional<cos::Stream> draw_line(Frame& frame);
std::optional<cos::Stream> draw_poly(Frame& frame);
std::optional<cos::Stream> draw_free_text(Frame& frame);

}  // namespace vl::annot::appearance
