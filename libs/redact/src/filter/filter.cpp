// The content filter's run: the joined streams parsed once, interpreted
// operator by operator, each stream's kept operations written back only
// when something in it changed.
#include "redact/interp/filter.hpp"

#include <cmath>
#include <limits>

#include "content/content.hpp"
#include "content/source_map.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "filter/runner.hpp"

namespace vl::redact::interp {
namespace {

namespace cn = cos::names;

// Keys of a marked-content property list that repeat what the section
// shows: a cut section must not keep them.
constexpr std::string_view kReplacementKeys[] = {cn::kActualText, cn::kAlt, cn::kE};

// A missing or non-numeric operand yields the fallback, so the operator still sets its parameter:
// a bare Tz gives 100 and thus a scaling of 1.
double first_number(const content::Operation& op, double fallback) {
  return op.operands.empty() ? fallback : op.number(0).value_or(fallback);
}

// Casting a double that int64 can't hold is undefined behaviour, so NaN becomes 0 and large values
// saturate. The bound 9.2e18 sits just under 2^63 (about 9.22e18), so what reaches the cast fits.
std::int64_t truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// W and W* add no points but belong here: they take effect at the painting operator that follows,
// so they have to wait in path_ with the segments.
bool is_path_construction(std::string_view op) {
  return op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "h" || op == "re" || op == "W" ||
         op == "W*";
}

// n paints nothing but ends the path, so it must release the buffered operations like the others.
bool is_path_painting(std::string_view op) {
  return op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" ||
         op == "b*" || op == "n";
}

bool is_text_showing(std::string_view op) { return op == "Tj" || op == "TJ" || op == "'" || op == "\""; }

// An open marked-content section: where its BDC went in the output, and
// whether anything inside it was cut.
struct Section {
  // The BDC is found again by stream and index, since a pointer into the output would dangle once
  // the vector grows.
  std::size_t stream = 0;
  std::size_t index = 0;
  bool cut = false;
};

// One pass over a page's or form's content. handle tracks the graphics and text state, sends path
// operators to construct and paint and text to show_text, and appends whatever survives to the
// current stream's output. Paths are held back in path_ until their painting operator shows
// whether they touch an area. A removal must go through cut, which marks the stream for rewriting
// and the open sections for cleaning. In verify mode the operators are kept, and covered text and
// inline images only raise output_.found.
class Run {
 public:
  // The default font and its widths are loaded up front so that text shown before any Tf can still
  // be measured. The given matrix is the starting CTM, which puts boxes and areas in the same
  // space.
  Run(cos::Document& document, FilterContext& context, const cos::Dictionary& resources, const content::Matrix& ctm)
      : document_(document),
        context_(context),
        resources_(resources),
        fonts_(resource_dict(document, resources, cn::kFont)),
        xobjects_(resource_dict(document, resources, cn::kXObject)),
        properties_(resource_dict(document, resources, cn::kProperties)) {
    state_.font.font = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::default_font());
    state_.font.widths = std::make_shared<fonts::DrawnWidths>(document, nullptr, state_.font.font);
    state_.ctm = ctm;
  }

  // Serves one call per object, since it moves output_ out at the end. The streams are parsed as
  // one text because an operation may start in one and end in another; the operations are then
  // dealt back out so that untouched streams need no rewriting.
  FilterOutput run(std::span<const base::ByteVec> streams) {
    const content::SourceMap map = content::SourceMap::from_buffers(streams);
    const content::Content parsed = content::parse(map.text());
    if (parsed.unread_from) context_.content_unread = true;
    std::vector<content::Operation> all;
    all.reserve(parsed.operations.size());
    for (const content::OperationView op : parsed.operations) all.push_back(op.to_operation());

    changed_.assign(streams.size(), false);
    // Hidden sections go before the operations are dealt out to streams. The removal reports only
    // a count, not where the sections stood, so one removal marks all streams as changed.
    if (!context_.hidden_groups.empty()) {
      auto [kept, removed] = remove_hidden_sections(context_, document_, std::move(all), properties_);
      all = std::move(kept);
      if (removed > 0) {
        context_.hidden_removed += removed;
        changed_.assign(streams.size(), true);
      }
    }
    std::vector<std::vector<content::Operation>> inputs(streams.size());
    for (content::Operation& op : all) {
      const auto [first, last] = map.stream_span(op);
      if (inputs.empty()) break;
      // An operation that crosses a boundary is written whole into its last stream, so the streams
      // it touches must all be rewritten. With a Tm's operands in stream 0 and its operator in
      // stream 1, keeping stream 0's old bytes would leave the operands there a second time.
      if (first < last) {
        for (std::size_t s = first; s <= last && s < changed_.size(); ++s) changed_[s] = true;
      }
      inputs[std::min(last, inputs.size() - 1)].push_back(std::move(op));
    }

    outputs_.resize(streams.size());
    for (stream_ = 0; stream_ < inputs.size(); ++stream_) {
      for (content::Operation& op : inputs[stream_]) handle(std::move(op));
      // A path left open carries into the next stream; its operations stay
      // where they stood.
      for (content::Operation& op : path_) out().push_back(std::move(op));
      path_.clear();
    }
    while (!sections_.empty()) close_section();

    output_.streams.resize(streams.size());
    for (std::size_t s = 0; s < streams.size(); ++s) {
      // Serializing waits until the open sections are closed, because closing one can still edit a
      // BDC in an earlier stream and mark that stream changed.
      if (changed_[s]) output_.streams[s] = content::serialize(outputs_[s]);
    }
    return std::move(output_);
  }

 private:
  std::vector<content::Operation>& out() { return outputs_[stream_]; }

  // Something inside the open sections was taken out or replaced.
  void cut() {
    // Outer sections are marked along with the innermost, since the replacement text of an
    // enclosing section can repeat what was cut too.
    changed_[stream_] = true;
    for (Section& s : sections_) s.cut = true;
  }

  // Grows box_ by one point, mapped through the CTM so that it compares directly with the areas.
  // The first point makes a box of zero size.
  void add_point(double x, double y) {
    const auto [px, py] = state_.ctm.apply(x, y);
    if (!box_) {
      box_ = cos::Rect{px, py, px, py};
    } else {
      box_->x0 = std::min(box_->x0, px);
      box_->y0 = std::min(box_->y0, py);
      box_->x1 = std::max(box_->x1, px);
      box_->y1 = std::max(box_->y1, py);
    }
  }

  // Buffers the operator and widens the box; nothing is written until paint or flush_path runs.
  // Operands that don't parse add no points, but the operator is kept.
  void construct(content::Operation op) {
    if (op.is("re")) {
      if (op.operands.size() == 4) {
        if (const auto r = op.numbers4()) {
          const auto [x, y, w, h] = *r;
          // All four corners are needed because a rotated CTM can make any of them the extreme
          // one. A negative width or height works too, as add_point takes minima and maxima.
          add_point(x, y);
          add_point(x + w, y);
          add_point(x, y + h);
          add_point(x + w, y + h);
        }
      }
    } else if (op.is("W") || op.is("W*")) {
      clip_ = true;
    } else if (!op.is("h")) {
      std::vector<double> numbers;
      for (std::size_t i = 0; i < op.operands.size(); ++i) {
        if (const std::optional<double> n = op.number(i)) numbers.push_back(*n);
      }
      // Curve control points count as well. A Bézier curve stays within the hull of its control
      // points, so the box can be larger than the curve but never misses part of it.
      for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) add_point(numbers[i], numbers[i + 1]);
    }
    path_.push_back(std::move(op));
  }

  // Writes the fence before the path, since the fence is built from paths of its own, and wraps
  // both in q and Q so the fence ends with this paint. A W inside would be undone by the Q, so
  // strip_clip leaves it out and paint sets that clip again afterwards.
  void emit_clipped(std::vector<content::Operation>& path, content::Operation& paint,
                    const std::vector<content::Operation>& clip, bool strip_clip) {
    out().emplace_back("q", std::vector<cos::Object>{});
    for (const content::Operation& c : clip) out().push_back(c);
    for (const content::Operation& p : path) {
      if (strip_clip && (p.is("W") || p.is("W*"))) continue;
      out().push_back(p);
    }
    out().push_back(paint);
    out().emplace_back("Q", std::vector<cos::Object>{});
  }

  // Decides the fate of a finished path. With an area of (0, 0, 100, 100), a box of (10, 10, 90,
  // 90) is removed, (50, 50, 150, 150) is repainted behind a fence, and (200, 200, 300, 300)
  // passes unchanged.
  void paint(content::Operation op) {
    std::vector<content::Operation> path = std::move(path_);
    path_.clear();
    const std::optional<cos::Rect> box = box_;
    const bool clip = clip_;
    // Cleared before the early returns, so the next path starts with no box and no pending clip.
    box_.reset();
    clip_ = false;
    if (context_.verify || op.is("n") || !box || !context_.overlaps_any(*box)) {
      for (content::Operation& p : path) out().push_back(std::move(p));
      out().push_back(std::move(op));
      return;
    }
    cut();
    if (context_.inside_any(*box)) {
      context_.stats.paths_removed += 1;
      // The path's own clip must outlive its paint: ending the path with n keeps the clip for
      // later content, which would otherwise spill past it.
      if (clip) {
        for (content::Operation& p : path) out().push_back(std::move(p));
        out().emplace_back("n", std::vector<cos::Object>{});
      }
      return;
    }
    context_.stats.paths_clipped += 1;
    const std::optional<std::vector<content::Operation>> fence = exclusion_clip(context_.areas, state_.ctm, *box);
    // With a CTM that can't be inverted there is no fence, and the paint is left out entirely.
    if (fence) emit_clipped(path, op, *fence, clip);
    if (clip) {
      for (content::Operation& p : path) out().push_back(std::move(p));
      out().emplace_back("n", std::vector<cos::Object>{});
    }
  }

  // Called before each operator that isn't a path operator, so a path still pending goes out ahead
  // of it and the order is kept.
  void flush_path() {
    for (content::Operation& op : path_) out().push_back(std::move(op));
    path_.clear();
    box_.reset();
    clip_ = false;
  }

  // Moves down by the leading from the start of the current line, not from where the last text
  // ended: a leading of 14 lowers y by 14 in text space.
  void next_line() {
    line_matrix_ = content::Matrix::translate(0, -state_.leading).multiply(line_matrix_);
    text_matrix_ = line_matrix_;
  }

  // A run that repeats the one before it nearly where it stood (printed
  // again for a bold look, or filled then stroked) is read once, as text
  // extraction reads it.
  void read_run(const cos::Object::Array& array) {
    const RunText read = run_text(state_, array);
    // Maps units of one em to page space: font size, horizontal scaling and rise first, then the
    // text matrix, then the CTM.
    const content::Matrix m =
        content::Matrix{state_.font_size * state_.horizontal_scaling, 0, 0, state_.font_size, 0, state_.rise}
            .multiply(text_matrix_)
            .multiply(state_.ctm);
    const auto [x, y] = m.apply(0, 0);
    // A fifth of the em height as drawn, so upright 12-unit text counts as repeated when both
    // offsets stay under 2.4 units.
    const double near = 0.2 * std::hypot(m.c, m.d);
    const bool repeat = previous_run_ && previous_run_->text == read.text && std::fabs(previous_run_->x - x) < near &&
                        std::fabs(previous_run_->y - y) < near;
    // The advance already includes the font size and m applies it again, so it is divided out
    // here: 30 at size 12 becomes 2.5 ems. A zero size would divide by zero and gives no advance.
    const double along = state_.font_size != 0 ? read.advance / state_.font_size : 0;
    const auto [end_x, end_y] = m.apply(along, 0);
    ReadRun run{read.text, x, y, end_x, end_y, std::hypot(m.c, m.d)};
    if (!repeat) context_.runs->push_back(run);
    // Updated for a skipped repeat too, so a third copy is compared with the second rather than
    // the first.
    previous_run_ = std::move(run);
  }

  // Reduces the four showing operators to one array form, has cut_text_run test it against the
  // areas, and writes either the original operator or a TJ holding what is left.
  void show_text(content::Operation op) {
    if (op.is("\"")) {
      // These spacings outlast the operator, so they go into state_ and also apply to later text.
      if (op.operands.size() >= 1 && op.number(0)) state_.word_spacing = *op.number(0);
      if (op.operands.size() >= 2 && op.number(1)) state_.char_spacing = *op.number(1);
    }
    if (op.is("'") || op.is("\"")) next_line();
    cos::Object::Array array;
    if (op.is("TJ")) {
      // A TJ whose operand isn't an array leaves the array empty. The other operators carry their
      // string last, after any spacing operands.
      if (!op.operands.empty() && op.operands[0].as_array() != nullptr) array = *op.operands[0].as_array();
    } else if (!op.operands.empty()) {
      array.push_back(op.operands.back());
    }
    // Recorded from the array as it stands before cutting, at the position where the run starts.
    if (context_.runs != nullptr) read_run(array);
    CutText result = cut_text_run(context_, state_, text_matrix_, array);
    if (result.covered == 0) {
      out().push_back(std::move(op));
      return;
    }
    if (context_.verify) {
      output_.found += result.covered;
      out().push_back(std::move(op));
      return;
    }
    context_.stats.glyphs_removed += result.covered;
    cut();
    // A TJ neither sets spacing nor moves to a new line, so those effects are written out first. A
    // run shown with 5 1 (abc) " becomes 5 Tw, 1 Tc, T* and then the TJ; without them later lines
    // would shift.
    if (op.is("\"")) {
      out().emplace_back("Tw", std::vector<cos::Object>{content::number(state_.word_spacing)});
      out().emplace_back("Tc", std::vector<cos::Object>{content::number(state_.char_spacing)});
    }
    if (op.is("'") || op.is("\"")) out().emplace_back("T*", std::vector<cos::Object>{});
    out().emplace_back("TJ", std::vector<cos::Object>{cos::Object(std::move(result.array))});
  }

  void open_section(content::Operation op) {
    // The size before the push is the BDC's own index. It stays right because outputs only grow at
    // the end.
    sections_.push_back({stream_, out().size(), false});
    out().push_back(std::move(op));
  }

  // A cut section's property list loses the texts that repeat what it
  // showed; a named list becomes an inline copy so the shared one stays.
  void close_section() {
    const Section section = sections_.back();
    sections_.pop_back();
    if (!section.cut) return;
    content::Operation& bdc = outputs_[section.stream][section.index];
    if (!bdc.is("BDC") || bdc.operands.size() < 2) return;
    cos::Object& props = bdc.operands[1];
    cos::Dictionary dict;
    // A stream object is turned away even if it answers as a dictionary; it has no name either, so
    // it ends in the last branch unchanged.
    if (const cos::Dictionary* direct = props.as_dict(); direct != nullptr && props.as_stream() == nullptr) {
      dict = *direct;
    } else if (const base::ByteVec* name = props.as_name()) {
      const cos::Object* entry = properties_.get(*name);
      if (entry == nullptr) return;
      const cos::Resolved<cos::Dictionary> d = cos::dictionary(document_, cos::Resolved<cos::Object>(*entry));
      if (!d) return;
      dict = *d;
    } else {
      return;
    }
    bool had = false;
    // remove stands before had in the expression so that short-circuiting can't skip the remaining
    // keys once one was found.
    for (std::string_view key : kReplacementKeys) had = dict.remove(key).has_value() || had;
    if (!had) return;
    props = cos::Object(std::move(dict));
    // The BDC may lie in an earlier stream than the cut, one that nothing else marked as changed.
    changed_[section.stream] = true;
  }

  // Branches that drop or replace the operator return early; the rest only update state and fall
  // through to the last line, which writes it. An operator unknown here is therefore kept as it
  // is.
  void handle(content::Operation op) {
    if (is_path_construction(op.op)) return construct(std::move(op));
    if (is_path_painting(op.op)) return paint(std::move(op));
    flush_path();
    if (is_text_showing(op.op)) return show_text(std::move(op));
    if (op.is("q")) {
      // Saves the CTM, font and text parameters together. The text and line matrices are kept
      // outside state_, so q and Q leave them alone.
      saved_.push_back(state_);
    } else if (op.is("Q")) {
      // An unmatched Q leaves the state as it was but is still written.
      if (!saved_.empty()) {
        state_ = std::move(saved_.back());
        saved_.pop_back();
      }
    } else if (op.is("cm")) {
      // The new matrix goes on the left, so it acts on points before the existing CTM. Unusable
      // operands leave the CTM unchanged.
      if (const auto m = content::Matrix::from_operands(op.operands)) state_.ctm = m->multiply(state_.ctm);
    } else if (op.is("BT")) {
      text_matrix_ = line_matrix_ = content::Matrix::identity();
    } else if (op.is("Tc")) {
      state_.char_spacing = first_number(op, 0);
    } else if (op.is("Tw")) {
      state_.word_spacing = first_number(op, 0);
    } else if (op.is("Tz")) {
      state_.horizontal_scaling = first_number(op, 100) / 100;
    } else if (op.is("TL")) {
      state_.leading = first_number(op, 0);
    } else if (op.is("Ts")) {
      state_.rise = first_number(op, 0);
    } else if (op.is("Tr")) {
      state_.render_mode = truncated(first_number(op, 0));
    } else if (op.is("Tf")) {
      // Size and font are taken separately, so a bad operand for one doesn't stop the other from
      // being set.
      if (op.operands.size() >= 2 && op.number(1)) state_.font_size = *op.number(1);
      if (const base::ByteVec* name = op.name(0)) state_.font = detail::font_for(document_, context_, fonts_, *name);
    } else if (op.is("Td") || op.is("TD")) {
      if (op.operands.size() == 2 && op.numbers2()) {
        const auto [tx, ty] = *op.numbers2();
        // TD also sets the leading: 0 -14 TD gives 14, which later T* and ' operators use.
        if (op.is("TD")) state_.leading = -ty;
        line_matrix_ = content::Matrix::translate(tx, ty).multiply(line_matrix_);
        text_matrix_ = line_matrix_;
      }
    } else if (op.is("Tm")) {
      if (const auto m = content::Matrix::from_operands(op.operands)) text_matrix_ = line_matrix_ = *m;
    } else if (op.is("T*")) {
      next_line();
    } else if (op.is("BI")) {
      // An image fills the unit square of user space, so the transformed square is its box on the
      // page. Any overlap removes the whole inline image, not just the covered part.
      const cos::Rect box = state_.ctm.transform_rect(cos::Rect{0, 0, 1, 1});
      if (context_.overlaps_any(box)) {
        if (context_.verify) {
          output_.found += 1;
        } else {
          context_.stats.images_removed += 1;
          cut();
          return;
        }
      }
    } else if (op.is("Do")) {
      // The handler may add entries to xobjects_ and output_, so later Do operators see them. A
      // Keep answer falls through and writes the Do unchanged.
      detail::XObjectAnswer answer =
          detail::redact_xobject(document_, context_, op, state_, resources_, xobjects_, output_);
      if (answer.kind == detail::XObjectAnswer::Kind::Remove) return cut();
      if (answer.kind == detail::XObjectAnswer::Kind::Replace) {
        cut();
        out().push_back(std::move(answer.replacement));
        return;
      }
    } else if (op.is("sh")) {
      // sh fills the current clip and has no path to measure, so it is fenced with a box reaching
      // a million units each way.
      if (!context_.verify) {
        const std::optional<std::vector<content::Operation>> fence =
            exclusion_clip(context_.areas, state_.ctm, cos::Rect{-1000000, -1000000, 1000000, 1000000});
        if (fence) {
          if (!fence->empty()) cut();
          // Needed even with an empty fence, since the sh is still wrapped in q and Q.
          changed_[stream_] = true;
          out().emplace_back("q", std::vector<cos::Object>{});
          for (const content::Operation& c : *fence) out().push_back(c);
          out().push_back(std::move(op));
          out().emplace_back("Q", std::vector<cos::Object>{});
          return;
        }
      }
    } else if (op.is("BDC") || op.is("BMC")) {
      return open_section(std::move(op));
    } else if (op.is("EMC")) {
      if (!sections_.empty()) close_section();
    }
    out().push_back(std::move(op));
  }

  cos::Document& document_;
  FilterContext& context_;
  const cos::Dictionary& resources_;
  cos::Dictionary fonts_;
  // A copy that redact_xobject may change, while the caller's resources_ stays const.
  cos::Dictionary xobjects_;
  cos::Dictionary properties_;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  content::Matrix text_matrix_;
  content::Matrix line_matrix_;
  std::vector<content::Operation> path_;
  // In the same space as the areas; empty until the pending path has a usable point.
  std::optional<cos::Rect> box_;
  bool clip_ = false;
  std::vector<Section> sections_;
  std::vector<bool> changed_;
  std::vector<std::vector<content::Operation>> outputs_;
  std::size_t stream_ = 0;
  FilterOutput output_;
  std::optional<ReadRun> previous_run_;
};

}  // namespace

bool FilterContext::overlaps_any(const cos::Rect& rect) const {
  for (const cos::Rect& area : areas) {
    if (area.overlaps(rect, 0)) return true;
  }
  return false;
}

// One area must hold the whole rectangle, give or take 0.01. A path covered only by two areas
// together fails this test and is fenced instead.
bool FilterContext::inside_any(const cos::Rect& rect) const {
  for (const cos::Rect& area : areas) {
    if (area.contains(rect, 0.01)) return true;
  }
  return false;
}

// A missing or unreadable entry gives an empty dictionary, so lookups simply find nothing.
cos::Dictionary resource_dict(const cos::Document& document, const cos::Dictionary& resources, std::string_view key) {
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Dictionary>(resources), key);
  return dict ? *dict : cos::Dictionary();
}

// Builds a fresh Run per call, so graphics state never leaks between calls; counts, flags and
// recorded runs gather in the shared context.
FilterOutput run(cos::Document& document, FilterContext& context, std::span<const base::ByteVec> streams,
                 const cos::Dictionary& resources, const content::Matrix& initial) {
  return Run(document, context, resources, initial).run(streams);
}

}  // namespace vl::redact::interp
