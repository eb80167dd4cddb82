// interp::OperatorHandler and interp::interpret: the lower level of the
// interpreter. interpret reads a content stream operation by operation and
// calls the handler once per operator with its operands already typed; the
// graphics-state handler behind the draw functions is one handler, and
// text capture, rewriting or redaction may bring their own.
//
// Operands are taken from the end of the list, as viewers do: extra ones
// in front are ignored. An operator with too few operands, or operands of
// the wrong kind, reaches malformed() instead of its callback.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/bytes.hpp"
#include "content/inline_image.hpp"
#include "content/matrix.hpp"
#include "cos/object.hpp"
#include "interp/operator.hpp"
#include "interp/stroke.hpp"

namespace vl::interp {

// How a path-painting operator ends the path.
enum class PathPaint {
  Stroke,                  // S
  CloseStroke,             // s
  Fill,                    // f and F
  FillEvenOdd,             // f*
  FillStroke,              // B
  FillStrokeEvenOdd,       // B*
  CloseFillStroke,         // b
  CloseFillStrokeEvenOdd,  // b*
  EndPath,                 // n
};

// One element of a TJ array: a string to show, or an adjustment in
// thousandths of a text-space unit.
struct TextItem {
  bool is_string = false;
  base::ByteSpan bytes;   // is_string
  double adjustment = 0;  // otherwise
};

// Marked-content properties: a name of the /Properties resources, or an
// inline dictionary; neither for BMC and MP.
struct MarkedProperties {
  const base::ByteVec* name = nullptr;
  const cos::Dictionary* dictionary = nullptr;
};

class OperatorHandler {
 public:
  virtual ~OperatorHandler() = default;

  // Called before each operation; false stops the reading (a cancel or a
  // budget spent).
  virtual bool proceed() { return true; }
  // An operator whose operands could not be used, or an unknown keyword
  // outside BX/EX.
  virtual void malformed(std::string_view /*keyword*/) {}

  // General graphics state.
  virtual void save() {}                                // q
  virtual void restore() {}                             // Q
  virtual void concat(const content::Matrix& /*m*/) {}  // cm
  virtual void line_width(double /*w*/) {}
  virtual void line_cap(int /*cap*/) {}
  virtual void line_join(int /*join*/) {}
  virtual void miter_limit(double /*limit*/) {}
  virtual void dash(std::span<const double> /*array*/, double /*phase*/) {}
  virtual void rendering_intent(base::ByteSpan /*name*/) {}
  virtual void flatness(double /*tolerance*/) {}
  virtual void graphics_state(base::ByteSpan /*name*/) {}  // gs

  // Path construction.
  virtual void move_to(double /*x*/, double /*y*/) {}
  virtual void line_to(double /*x*/, double /*y*/) {}
  virtual void curve_to(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*x3*/, double /*y3*/) {}
  // v: the first control point is the current point.
  virtual void curve_to_v(double /*x2*/, double /*y2*/, double /*x3*/, double /*y3*/) {}
  // y: the second control point is the end point.
  virtual void curve_to_y(double /*x1*/, double /*y1*/, double /*x3*/, double /*y3*/) {}
  virtual void close_path() {}
  virtual void rectangle(double /*x*/, double /*y*/, double /*w*/, double /*h*/) {}

  // Path painting and clipping.
  virtual void paint_path(PathPaint /*how*/) {}
  virtual void clip(FillRule /*rule*/) {}  // W, W*

  // Text.
  virtual void begin_text() {}
  virtual void end_text() {}
  virtual void char_spacing(double /*spacing*/) {}
  virtual void word_spacing(double /*spacing*/) {}
  virtual void horizontal_scaling(double /*percent*/) {}
  virtual void leading(double /*leading*/) {}
  virtual void font(base::ByteSpan /*name*/, double /*size*/) {}
  virtual void render_mode(int /*mode*/) {}
  virtual void rise(double /*rise*/) {}
  virtual void move_text(double /*tx*/, double /*ty*/) {}                                                // Td
  virtual void move_text_set_leading(double /*tx*/, double /*ty*/) {}                                    // TD
  virtual void text_matrix(const content::Matrix& /*m*/) {}                                              // Tm
  virtual void next_line() {}                                                                            // T*
  virtual void show_text(base::ByteSpan /*bytes*/) {}                                                    // Tj
  virtual void show_text_array(std::span<const TextItem> /*items*/) {}                                   // TJ
  virtual void next_line_show_text(base::ByteSpan /*bytes*/) {}                                          // '
  virtual void next_line_show_text_spaced(double /*word*/, double /*chr*/, base::ByteSpan /*bytes*/) {}  // "

  // Type3 glyph metrics.
  virtual void glyph_width(double /*wx*/, double /*wy*/) {}  // d0
  virtual void glyph_width_and_box(double /*wx*/, double /*wy*/, double /*llx*/, double /*lly*/, double /*urx*/,
                                   double /*ury*/) {}  // d1

  // Colour.
  virtual void colour_space(bool /*stroke*/, base::ByteSpan /*name*/) {}  // CS, cs
  // SC, sc, SCN, scn: the numbers, and for a pattern the pattern's name.
  virtual void colour(bool /*stroke*/, std::span<const double> /*components*/, const base::ByteVec* /*pattern*/) {}
  virtual void gray(bool /*stroke*/, double /*g*/) {}
  virtual void rgb(bool /*stroke*/, double /*r*/, double /*g*/, double /*b*/) {}
  virtual void cmyk(bool /*stroke*/, double /*c*/, double /*m*/, double /*y*/, double /*k*/) {}

  // Shadings, external objects, inline images.
  virtual void shade(base::ByteSpan /*name*/) {}    // sh
  virtual void xobject(base::ByteSpan /*name*/) {}  // Do
  virtual void inline_image(const content::InlineImage& /*image*/) {}

  // Marked content and compatibility sections.
  virtual void marked_point(base::ByteSpan /*tag*/, const MarkedProperties& /*properties*/) {}
  virtual void begin_marked(base::ByteSpan /*tag*/, const MarkedProperties& /*properties*/) {}
  virtual void end_marked() {}
  virtual void begin_compatibility() {}
  virtual void end_compatibility() {}
};

// What a run of interpret read.
struct InterpretOutcome {
  std::size_t operations = 0;  // operators handed to the handler
  std::size_t malformed = 0;   // operators that reached malformed()
  std::size_t dropped = 0;     // bytes and operands the reader skipped
  bool unread = false;         // the reader stopped short of the end (OperationReader::unread_from)
  bool stopped = false;        // the handler's proceed() answered false
};

// Reads data to its end (or until proceed() answers false) and calls the
// handler for each operation. Unknown keywords inside BX ... EX are
// skipped silently.
InterpretOutcome interpret(base::ByteSpan data, OperatorHandler& handler);

}  // namespace vl::interp
