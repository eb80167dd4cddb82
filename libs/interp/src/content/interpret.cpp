#include <array>
#include <optional>
#include <vector>

#include "content/operation_reader.hpp"
#include "interp/handler.hpp"

namespace vl::interp {

namespace {

std::optional<double> number(const cos::Object& o) {
  if (const auto* i = std::get_if<std::int64_t>(&o.value())) return static_cast<double>(*i);
  if (const auto* r = std::get_if<double>(&o.value())) return *r;
  return std::nullopt;
}

// The last n operands, when there are that many.
std::span<const cos::Object> last(std::span<const cos::Object> operands, std::size_t n) {
  if (operands.size() < n) return {};
  return operands.subspan(operands.size() - n);
}

// The last N operands as numbers.
template <std::size_t N>
std::optional<std::array<double, N>> numbers(std::span<const cos::Object> operands) {
  const std::span<const cos::Object> tail = last(operands, N);
  if (tail.size() != N) return std::nullopt;
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> n = number(tail[i]);
    if (!n) return std::nullopt;
    out[i] = *n;
  }
  return out;
}

const base::ByteVec* last_name(std::span<const cos::Object> operands) {
  return operands.empty() ? nullptr : operands.back().as_name();
}

const cos::PdfString* last_string(std::span<const cos::Object> operands) {
  return operands.empty() ? nullptr : operands.back().as_string();
}

class Dispatcher {
 public:
  explicit Dispatcher(OperatorHandler& handler) : h_(handler) {}

  // False when the operands do not fit the operator.
  bool dispatch(Operator op, std::span<const cos::Object> o, const content::OperationReader& reader);

  bool in_compatibility() const { return compatibility_ > 0; }

 private:
  bool colour_operands(bool stroke, std::span<const cos::Object> o, bool allow_pattern);
  bool text_array(std::span<const cos::Object> o);
  bool marked(std::span<const cos::Object> o, bool begin, bool with_properties);

  OperatorHandler& h_;
  std::size_t compatibility_ = 0;
  std::vector<double> scratch_numbers_;
  std::vector<TextItem> scratch_items_;
};

bool Dispatcher::colour_operands(bool stroke, std::span<const cos::Object> o, bool allow_pattern) {
  const base::ByteVec* pattern = nullptr;
  if (allow_pattern && !o.empty() && o.back().as_name()) {
    pattern = o.back().as_name();
    o = o.first(o.size() - 1);
  }
  scratch_numbers_.clear();
  // Numbers from the end backwards, up to the first operand of another kind.
  std::size_t first = o.size();
  while (first > 0 && number(o[first - 1])) --first;
  for (std::size_t i = first; i < o.size(); ++i) scratch_numbers_.push_back(*number(o[i]));
  if (scratch_numbers_.empty() && !pattern) return false;
  h_.colour(stroke, scratch_numbers_, pattern);
  return true;
}

bool Dispatcher::text_array(std::span<const cos::Object> o) {
  if (o.empty()) return false;
  const cos::Object::Array* array = o.back().as_array();
  if (!array) return false;
  scratch_items_.clear();
  for (const cos::Object& element : *array) {
    if (const cos::PdfString* s = element.as_string()) {
      scratch_items_.push_back(TextItem{true, s->bytes, 0});
    } else if (const std::optional<double> n = number(element)) {
      scratch_items_.push_back(TextItem{false, {}, *n});
    }
    // Anything else in the array is ignored, as viewers do.
  }
  h_.show_text_array(scratch_items_);
  return true;
}

bool Dispatcher::marked(std::span<const cos::Object> o, bool begin, bool with_properties) {
  MarkedProperties properties;
  const base::ByteVec* tag = nullptr;
  if (with_properties) {
    const std::span<const cos::Object> tail = last(o, 2);
    if (tail.empty()) return false;
    tag = tail[0].as_name();
    properties.name = tail[1].as_name();
    if (tail[1].kind() == cos::Object::Kind::Dictionary) properties.dictionary = tail[1].as_dict();
    if (!properties.name && !properties.dictionary) return false;
  } else {
    tag = last_name(o);
  }
  if (!tag) return false;
  if (begin) {
    h_.begin_marked(*tag, properties);
  } else {
    h_.marked_point(*tag, properties);
  }
  return true;
}

bool Dispatcher::dispatch(Operator op, std::span<const cos::Object> o, const content::OperationReader& reader) {
  switch (op) {
    case Operator::kSave: h_.save(); return true;
    case Operator::kRestore: h_.restore(); return true;
    case Operator::kConcatMatrix: {
      const auto n = numbers<6>(o);
      if (!n) return false;
      h_.concat(content::Matrix{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]});
      return true;
    }
    case Operator::kLineWidth: {
      const auto n = numbers<1>(o);
      if (!n) return false;
      h_.line_width((*n)[0]);
      return true;
    }
    case Operator::kLineCap:
    case Operator::kLineJoin:
    case Operator::kRenderMode: {
      const auto n = numbers<1>(o);
      if (!n) return false;
      const double v = (*n)[0];
      if (!(v >= -1e9 && v <= 1e9)) return false;
      const int i = static_cast<int>(v);
      if (op == Operator::kLineCap) {
        h_.line_cap(i);
      } else if (op == Operator::kLineJoin) {
        h_.line_join(i);
      } else {
        h_.render_mode(i);
      }
      return true;
    }
    case Operator::kMiterLimit: {
      const auto n = numbers<1>(o);
      if (!n) return false;
      h_.miter_limit((*n)[0]);
      return true;
    }
    case Operator::kDash: {
      const std::span<const cos::Object> tail = last(o, 2);
      if (tail.empty()) return false;
      const cos::Object::Array* array = tail[0].as_array();
      const std::optional<double> phase = number(tail[1]);
      if (!array || !phase) return false;
      scratch_numbers_.clear();
      for (const cos::Object& e : *array) {
        const std::optional<double> n = number(e);
        if (!n) return false;
        scratch_numbers_.push_back(*n);
      }
      h_.dash(scratch_numbers_, *phase);
      return true;
    }
    case Operator::kRenderingIntent:
    case Operator::kGraphicsState:
    case Operator::kStrokeColorSpace:
    case Operator::kFillColorSpace:
    case Operator::kShade:
    case Operator::kPaintXObject: {
      const base::ByteVec* name = last_name(o);
      if (!name) return false;
      switch (op) {
        case Operator::kRenderingIntent: h_.rendering_intent(*name); break;
        case Operator::kGraphicsState: h_.graphics_state(*name); break;
        case Operator::kStrokeColorSpace: h_.colour_space(true, *name); break;
        case Operator::kFillColorSpace: h_.colour_space(false, *name); break;
        case Operator::kShade: h_.shade(*name); break;
        default: h_.xobject(*name); break;
      }
      return true;
    }
    case Operator::kFlatness: {
      const auto n = numbers<1>(o);
      if (!n) return false;
      h_.flatness((*n)[0]);
      return true;
    }
    case Operator::kMoveTo:
    case Operator::kLineTo: {
      const auto n = numbers<2>(o);
      if (!n) return false;
      if (op == Operator::kMoveTo) {
        h_.move_to((*n)[0], (*n)[1]);
      } else {
        h_.line_to((*n)[0], (*n)[1]);
      }
      return true;
    }
    case Operator::kCurveTo: {
      const auto n = numbers<6>(o);
      if (!n) return false;
      h_.curve_to((*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]);
      return true;
    }
    case Operator::kCurveToV:
    case Operator::kCurveToY: {
      const auto n = numbers<4>(o);
      if (!n) return false;
      if (op == Operator::kCurveToV) {
        h_.curve_to_v((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
      } else {
        h_.curve_to_y((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
      }
      return true;
    }
    case Operator::kClosePath: h_.close_path(); return true;
    case Operator::kRectangle: {
      const auto n = numbers<4>(o);
      if (!n) return false;
      h_.rectangle((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
      return true;
    }
    case Operator::kStroke: h_.paint_path(PathPaint::Stroke); return true;
    case Operator::kCloseStroke: h_.paint_path(PathPaint::CloseStroke); return true;
    case Operator::kFill:
    case Operator::kFillObsolete: h_.paint_path(PathPaint::Fill); return true;
    case Operator::kFillEvenOdd: h_.paint_path(PathPaint::FillEvenOdd); return true;
    case Operator::kFillStroke: h_.paint_path(PathPaint::FillStroke); return true;
    case Operator::kFillStrokeEvenOdd: h_.paint_path(PathPaint::FillStrokeEvenOdd); return true;
    case Operator::kCloseFillStroke: h_.paint_path(PathPaint::CloseFillStroke); return true;
    case Operator::kCloseFillStrokeEvenOdd: h_.paint_path(PathPaint::CloseFillStrokeEvenOdd); return true;
    case Operator::kEndPath: h_.paint_path(PathPaint::EndPath); return true;
    case Operator::kClip: h_.clip(FillRule::NonZero); return true;
    case Operator::kClipEvenOdd: h_.clip(FillRule::EvenOdd); return true;
    case Operator::kBeginText: h_.begin_text(); return true;
    case Operator::kEndText: h_.end_text(); return true;
    case Operator::kCharSpacing:
    case Operator::kWordSpacing:
    case Operator::kHorizontalScaling:
    case Operator::kLeading:
    case Operator::kRise: {
      const auto n = numbers<1>(o);
      if (!n) return false;
      const double v = (*n)[0];
      if (op == Operator::kCharSpacing) h_.char_spacing(v);
      if (op == Operator::kWordSpacing) h_.word_spacing(v);
      if (op == Operator::kHorizontalScaling) h_.horizontal_scaling(v);
      if (op == Operator::kLeading) h_.leading(v);
      if (op == Operator::kRise) h_.rise(v);
      return true;
    }
    case Operator::kFont: {
      const std::span<const cos::Object> tail = last(o, 2);
      if (tail.empty()) return false;
      const base::ByteVec* name = tail[0].as_name();
      const std::optional<double> size = number(tail[1]);
      if (!name || !size) return false;
      h_.font(*name, *size);
      return true;
    }
    case Operator::kMoveText:
    case Operator::kMoveTextSetLeading: {
      const auto n = numbers<2>(o);
      if (!n) return false;
      if (op == Operator::kMoveText) {
        h_.move_text((*n)[0], (*n)[1]);
      } else {
        h_.move_text_set_leading((*n)[0], (*n)[1]);
      }
      return true;
    }
    case Operator::kTextMatrix: {
      const auto n = numbers<6>(o);
      if (!n) return false;
      h_.text_matrix(content::Matrix{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]});
      return true;
    }
    case Operator::kNextLine: h_.next_line(); return true;
    case Operator::kShowText:
    case Operator::kNextLineShowText: {
      const cos::PdfString* s = last_string(o);
      if (!s) return false;
      if (op == Operator::kShowText) {
        h_.show_text(s->bytes);
      } else {
        h_.next_line_show_text(s->bytes);
      }
      return true;
    }
    case Operator::kNextLineShowTextSpaced: {
      const std::span<const cos::Object> tail = last(o, 3);
      if (tail.empty()) return false;
      const std::optional<double> aw = number(tail[0]);
      const std::optional<double> ac = number(tail[1]);
      const cos::PdfString* s = tail[2].as_string();
      if (!aw || !ac || !s) return false;
      h_.next_line_show_text_spaced(*aw, *ac, s->bytes);
      return true;
    }
    case Operator::kShowTextArray: return text_array(o);
    case Operator::kGlyphWidth: {
      const auto n = numbers<2>(o);
      if (!n) return false;
      h_.glyph_width((*n)[0], (*n)[1]);
      return true;
    }
    case Operator::kGlyphWidthAndBox: {
      const auto n = numbers<6>(o);
      if (!n) return false;
      h_.glyph_width_and_box((*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]);
      return true;
    }
    case Operator::kStrokeColor:
    case Operator::kFillColor: return colour_operands(op == Operator::kStrokeColor, o, false);
    case Operator::kStrokeColorN:
    case Operator::kFillColorN: return colour_operands(op == Operator::kStrokeColorN, o, true);
    case Operator::kStrokeGray:
    case Operator::kFillGray: {
      const auto n = numbers<1>(o);
      if (!n) return false;
      h_.gray(op == Operator::kStrokeGray, (*n)[0]);
      return true;
    }
    case Operator::kStrokeRgb:
    case Operator::kFillRgb: {
      const auto n = numbers<3>(o);
      if (!n) return false;
      h_.rgb(op == Operator::kStrokeRgb, (*n)[0], (*n)[1], (*n)[2]);
      return true;
    }
    case Operator::kStrokeCmyk:
    case Operator::kFillCmyk: {
      const auto n = numbers<4>(o);
      if (!n) return false;
      h_.cmyk(op == Operator::kStrokeCmyk, (*n)[0], (*n)[1], (*n)[2], (*n)[3]);
      return true;
    }
    case Operator::kBeginInlineImage:
      if (!reader.inline_image()) return false;
      h_.inline_image(*reader.inline_image());
      return true;
    case Operator::kMarkedPoint: return marked(o, false, false);
    case Operator::kMarkedPointProps: return marked(o, false, true);
    case Operator::kBeginMarkedContent: return marked(o, true, false);
    case Operator::kBeginMarkedContentProps: return marked(o, true, true);
    case Operator::kEndMarkedContent: h_.end_marked(); return true;
    case Operator::kBeginCompatibility:
      ++compatibility_;
      h_.begin_compatibility();
      return true;
    case Operator::kEndCompatibility:
      if (compatibility_ > 0) --compatibility_;
      h_.end_compatibility();
      return true;
    case Operator::kInlineImageData:
    case Operator::kEndInlineImage:
    case Operator::kUnknown: return false;
  }
  return false;
}

}  // namespace

InterpretOutcome interpret(base::ByteSpan data, OperatorHandler& handler) {
  InterpretOutcome outcome;
  content::OperationReader reader(data);
  Dispatcher dispatcher(handler);
  while (reader.next()) {
    if (!handler.proceed()) {
      outcome.stopped = true;
      break;
    }
    const Operator op = operator_from_keyword(reader.keyword());
    if (op == Operator::kUnknown && dispatcher.in_compatibility()) continue;
    ++outcome.operations;
    if (!dispatcher.dispatch(op, reader.operands(), reader)) {
      ++outcome.malformed;
      handler.malformed(reader.keyword());
    }
  }
  outcome.dropped = reader.dropped();
  outcome.unread = reader.unread_from().has_value();
  return outcome;
}

}  // namespace vl::interp
