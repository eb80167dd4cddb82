// The scan of a page's content for painted rectangles and horizontal rules.
// Only geometry matters here: colours, text, images and XObjects are
// passed over, and a path counts once it is painted.
#include "forms/detect/page_graphics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "content/matrix.hpp"
#include "content/operation_reader.hpp"
#include "content/operators.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "reader_detail.hpp"

namespace vl::forms::detect {

namespace names = cos::names;
namespace op = content::op;

namespace {

// A rectangle flatter than this is a rule drawn as a filled bar.
constexpr double kThinRectangle = 1.5;
constexpr double kMinSegmentLength = 1.0;
constexpr double kMaxSegmentSlope = 0.5;

// The last n operands as numbers; none when there are fewer or one is not.
template <std::size_t N>
std::optional<std::array<double, N>> last_numbers(std::span<const cos::Object> operands) {
  if (operands.size() < N) return std::nullopt;
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> v = operands[operands.size() - N + i].as_f64();
    if (!v || !std::isfinite(*v)) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

// The page's content streams joined, each followed by a line feed; none
// when the page has more streams than the scan reads.
std::optional<base::ByteVec> joined_content(const cos::Document& document, const cos::Resolved<cos::Dictionary>& page) {
  std::vector<cos::Resolved<cos::Stream>> streams;
  const cos::Resolved<cos::Object> contents = cos::resolve(document, page, names::kContents);
  if (const cos::Resolved<cos::Stream> single = cos::stream(document, contents)) {
    streams.push_back(single);
  } else if (const cos::Resolved<cos::Object::Array> list = cos::array(document, contents)) {
    if (list->size() > limits::kMaxDetectContentStreams) return std::nullopt;
    for (const cos::Object& entry : *list) {
      if (cos::Resolved<cos::Stream> s = cos::stream(document, cos::Resolved<cos::Object>(list, &entry))) {
        streams.push_back(std::move(s));
      }
    }
  }
  base::ByteVec joined;
  std::uint64_t budget = limits::kMaxDetectPageBytes;
  for (const cos::Resolved<cos::Stream>& s : streams) {
    // A stream that fails to decode, or would pass the bounds, counts as
    // empty; the rest of the page still counts.
    auto bytes = s->decoded_content_limited(std::min(budget, limits::kMaxDetectStreamBytes));
    if (!bytes.ok()) continue;
    budget -= std::min<std::uint64_t>(budget, bytes->size());
    joined.insert(joined.end(), bytes->begin(), bytes->end());
    joined.push_back('\n');
  }
  return joined;
}

class Scanner {
 public:
  // False once the content passed a bound: the page then yields nothing.
  bool step(std::string_view keyword, std::span<const cos::Object> operands) {
    if (keyword == op::kSave) {
      if (saved_.size() >= limits::kMaxDetectNesting) return false;
      saved_.push_back(ctm_);
    } else if (keyword == op::kRestore) {
      if (!saved_.empty()) {
        ctm_ = saved_.back();
        saved_.pop_back();
      }
    } else if (keyword == op::kConcatMatrix) {
      if (const auto m = last_numbers<6>(operands)) {
        ctm_ = content::Matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]}.multiply(ctm_);
      }
    } else if (keyword == op::kMoveTo) {
      const auto p = last_numbers<2>(operands);
      point_ = p ? std::optional(ctm_.apply((*p)[0], (*p)[1])) : std::nullopt;
    } else if (keyword == op::kLineTo) {
      line_to(operands);
    } else if (keyword == op::kRectangle) {
      if (const auto r = last_numbers<4>(operands)) {
        const auto [x, y, w, h] = *r;
        pending_rects_.push_back(
            ctm_.transform_rect({std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)}));
      }
    } else if (keyword == op::kEndPath) {
      clear_path();
    } else if (is_painting(keyword)) {
      paint();
    }
    return true;
  }

  PageGraphics take() { return std::move(graphics_); }

 private:
  static bool is_painting(std::string_view k) {
    return k == op::kStroke || k == op::kCloseStroke || k == op::kFill || k == op::kFillObsolete ||
           k == op::kFillStroke || k == op::kCloseFillStroke || k == op::kFillEvenOdd || k == op::kFillStrokeEvenOdd ||
           k == op::kCloseFillStrokeEvenOdd;
  }

  void line_to(std::span<const cos::Object> operands) {
    const auto p = last_numbers<2>(operands);
    if (!point_ || !p) return;
    const auto [x, y] = ctm_.apply((*p)[0], (*p)[1]);
    const auto [cx, cy] = *point_;
    if (std::abs(y - cy) < kMaxSegmentSlope && std::abs(x - cx) > kMinSegmentLength) {
      pending_segments_.push_back({std::min(x, cx), cy, std::max(x, cx), cy});
    }
    point_ = {x, y};
  }

  void paint() {
    for (const cos::Rect& r : pending_rects_) {
      if (r.y1 - r.y0 < kThinRectangle && r.x1 - r.x0 > kMinSegmentLength) {
        const double middle = (r.y0 + r.y1) / 2;
        graphics_.lines.push_back({r.x0, middle, r.x1, middle});
      } else {
        graphics_.boxes.push_back(r);
      }
    }
    graphics_.lines.insert(graphics_.lines.end(), pending_segments_.begin(), pending_segments_.end());
    clear_path();
  }

  void clear_path() {
    pending_rects_.clear();
    pending_segments_.clear();
    point_.reset();
  }

  content::Matrix ctm_;
  std::vector<content::Matrix> saved_;
  std::vector<cos::Rect> pending_rects_;
  std::vector<cos::Rect> pending_segments_;
  std::optional<std::pair<double, double>> point_;
  PageGraphics graphics_;
};

}  // namespace

PageGraphics scan_page_graphics(const cos::Document& document, std::uint64_t page) {
  const std::vector<cos::ObjectId> pages = page_ids(document);
  if (page >= pages.size()) return {};
  const cos::Resolved<cos::Dictionary> dict = detail::dict_at(document, pages[page]);
  if (!dict) return {};
  const std::optional<base::ByteVec> data = joined_content(document, dict);
  if (!data) return {};
  content::OperationReader reader(*data);
  Scanner scanner;
  for (std::size_t count = 0; reader.next();) {
    if (++count > limits::kMaxDetectOperations) return {};
    if (!scanner.step(reader.keyword(), reader.operands())) return {};
  }
  return scanner.take();
}

}  // namespace vl::forms::detect
