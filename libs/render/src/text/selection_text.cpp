// The text of a rectangle or free selection, laid out in rows and columns.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "render/text/char_classes.hpp"
#include "render/text/page_text.hpp"
#include "text/float_order.hpp"

namespace vl::render::text {

namespace {

// Consecutive selected glyphs of one line.
struct Segment {
  std::uint32_t line;
  // Page indices in selection order; they may have gaps where glyphs of the line were not
  // selected.
  std::vector<std::size_t> glyphs;
  Rect box;

  float centre_y() const { return (box.y0 + box.y1) / 2; }
};

std::string segment_text(const PageText& page, const Segment& segment) {
  std::string out;
  std::optional<std::size_t> previous;
  for (const std::size_t i : segment.glyphs) {
    // A gap in the indices also reads as a space, so glyphs on either side of unselected ones
    // don't run together: 4, 5, 8 puts a space before 8 even when the page has none there.
    if (previous && (page.space_before()[i] || i != *previous + 1)) out += ' ';
    out += page.glyphs()[i].text;
    previous = i;
  }
  return out;
}

std::vector<Segment> segments_of(const PageText& page, const std::vector<std::size_t>& indices) {
  std::vector<Segment> segments;
  for (const std::size_t i : indices) {
    // An index past the page is passed over and the walk goes on, unlike in rects_for_glyphs,
    // which stops there.
    if (i >= page.size()) continue;
    const Rect& box = page.glyphs()[i].bbox;
    const std::uint32_t line = page.lines()[i];
    // Only the latest segment is compared, so a selection that leaves a line and comes back to it
    // gets a second segment for that line.
    if (!segments.empty() && segments.back().line == line) {
      Segment& last = segments.back();
      last.glyphs.push_back(i);
      last.box = Rect{std::min(last.box.x0, box.x0), std::min(last.box.y0, box.y0), std::max(last.box.x1, box.x1),
                      std::max(last.box.y1, box.y1)};
    } else {
      segments.push_back(Segment{line, {i}, box});
    }
  }
  return segments;
}

template <typename Strings>
std::string join(const Strings& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

// Segments are sorted by vertical centre, gathered into rows, then ordered across each row; tabs
// part segments and newlines part rows. An empty selection passes through every step and gives an
// empty string.
std::string extract_text(const PageText& page, const std::vector<std::size_t>& indices) {
  const std::vector<Segment> segments = segments_of(page, indices);

  // Turned text: rows and columns mean nothing; keep the selection order.
  const bool turned = std::any_of(segments.begin(), segments.end(), [&](const Segment& s) {
    // For a unit direction, 0.15 is a slant of about 8.6 degrees. A single glyph beyond it
    // switches the whole selection to plain selection order.
    return std::any_of(s.glyphs.begin(), s.glyphs.end(),
                       [&](std::size_t i) { return std::fabs(page.glyphs()[i].direction.y) > 0.15f; });
  });
  if (turned) {
    std::vector<std::string> texts;
    for (const Segment& segment : segments) texts.push_back(segment_text(page, segment));
    return join(texts, '\n');
  }

  std::vector<std::size_t> order(segments.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices are sorted, not segments, and stably, so segments with equal centres keep their
  // selection order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return detail::total_less(segments[a].centre_y(), segments[b].centre_y());
  });

  // A row keeps the vertical extent of the segment that opened it.
  struct Row {
    float y0;
    float y1;
    std::vector<std::size_t> members;
  };
  std::vector<Row> rows;
  for (const std::size_t s : order) {
    const float cy = segments[s].centre_y();
    // Checking the last row is enough because centres arrive in ascending order. A row opened by a
    // box from 100 to 112 takes a centre at 110, while one at 113 opens the next row.
    if (!rows.empty() && cy >= rows.back().y0 && cy <= rows.back().y1) {
      rows.back().members.push_back(s);
    } else {
      rows.push_back(Row{segments[s].box.y0, segments[s].box.y1, {s}});
    }
  }

  std::vector<std::string> row_texts;
  for (Row& row : rows) {
    // Every segment must hold a right-to-left character for the row to be read from the right; one
    // segment without any, such as a column of Latin text, keeps it left to right.
    const bool rtl = std::all_of(row.members.begin(), row.members.end(), [&](std::size_t s) {
      return std::any_of(segments[s].glyphs.begin(), segments[s].glyphs.end(),
                         [&](std::size_t i) { return has_rtl_char(page.glyphs()[i].text); });
    });
    std::stable_sort(row.members.begin(), row.members.end(), [&](std::size_t a, std::size_t b) {
      // Swapping the arguments sorts by descending left edge, which puts the rightmost segment
      // first.
      return rtl ? detail::total_less(segments[b].box.x0, segments[a].box.x0)
                 : detail::total_less(segments[a].box.x0, segments[b].box.x0);
    });
    std::vector<std::string> parts;
    for (const std::size_t s : row.members) parts.push_back(segment_text(page, segments[s]));
    row_texts.push_back(join(parts, '\t'));
  }
  return join(row_texts, '\n');
}

}  // namespace vl::render::text
