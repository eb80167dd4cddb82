// Records the drawing commands of one glyph into a GlyphPath.
#pragma once

#include "fonts/glyph_source.hpp"

namespace vl::fonts {

class PathRecorder : public OutlineSink {
 public:
  // Move and Line store 2 numbers, Quad 4, Cubic 6 and Close none, so the coordinates can only be
  // split up again by walking the verbs in order.
  void move_to(double x, double y) override { add(GlyphPath::Verb::Move, {x, y}); }
  void line_to(double x, double y) override { add(GlyphPath::Verb::Line, {x, y}); }
  void quad_to(double x1, double y1, double x, double y) override { add(GlyphPath::Verb::Quad, {x1, y1, x, y}); }
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y) override {
    add(GlyphPath::Verb::Cubic, {x1, y1, x2, y2, x, y});
  }
  void close() override { path_.verbs_.push_back(GlyphPath::Verb::Close); }

  // Moves the recorded path out, so call it once, after the last drawing command.
  GlyphPath take() { return std::move(path_); }

 private:
  void add(GlyphPath::Verb verb, std::initializer_list<double> coordinates) {
    path_.verbs_.push_back(verb);
    path_.coordinates_.insert(path_.coordinates_.end(), coordinates);
  }

  GlyphPath path_;
};

}  // namespace vl::fonts
