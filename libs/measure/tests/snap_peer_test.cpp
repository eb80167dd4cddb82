// Snap points against mutool's own reading of the same pages: every point
// a painted path of qpdf__boxes.pdf moves or draws to, carried from mutool's
// device space (y down from the displayed page's top-left corner) back to
// page space, is an endpoint we collect, and the other way round. The
// file's pages turn through 0 to 270 degrees and draw a form.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "measure/snap.hpp"
#include "measure/viewport.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::measure::snap {
namespace {

using Key = std::pair<long long, long long>;

Key key(Point p) { return {std::llround(p.x * 100), std::llround(p.y * 100)}; }

// GCC 12 at -O2 and above takes the path's transform for read while it is
// unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The points of the paths mutool paints (clip paths left out), in page space.
std::set<Key> traced_points(const cos::Document& doc, std::size_t page, const std::string& trace) {
  std::set<Key> points;
  const std::regex painted(R"re(<(stroke_path|fill_path)[^>]*transform="([^"]*)")re");
  const std::regex point(R"re(<(moveto|lineto) x="([^"]*)" y="([^"]*)")re");
  const std::regex curve_end(R"re(<curveto [^>]*x3="([^"]*)" y3="([^"]*)")re");
  std::istringstream lines(trace);
  std::string line;
  std::optional<std::array<double, 6>> transform;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, painted)) {
      std::istringstream numbers(m[2].str());
      std::array<double, 6> t{};
      for (double& v : t) numbers >> v;
      transform = t;
    } else if (line.find("</stroke_path>") != std::string::npos || line.find("</fill_path>") != std::string::npos) {
      transform.reset();
    } else if (transform && std::regex_search(line, m, point)) {
      const double x = std::stod(m[2].str()), y = std::stod(m[3].str());
      const auto& t = *transform;
      const Point device{t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]};
      points.insert(key(display_to_page(doc, page, device).value()));
    } else if (transform && std::regex_search(line, m, curve_end)) {
      ADD_FAILURE() << "curves are not compared here";
    }
  }
  return points;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(SnapPeers, EndpointsAreThePointsMutoolPaints) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("mutool")) GTEST_SKIP() << "no mutool";
  const auto path = testkit::corpus_dir() / "qpdf__boxes.pdf";
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  ASSERT_TRUE(loaded.ok());
  for (std::size_t page = 0; page < 8; ++page) {
    SCOPED_TRACE(page + 1);
    const auto trace = testkit::run_tool({"mutool", "trace", path.string(), std::to_string(page + 1)});
    ASSERT_TRUE(trace.ok()) << trace.describe();
    const std::set<Key> expected = traced_points(*loaded, page, trace.out);
    const SnapGeometry g = collect_page_geometry(*loaded, page).value();
    std::set<Key> ours;
    for (const Point& p : g.endpoints) ours.insert(key(p));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ours, expected);
    EXPECT_FALSE(g.truncated);
    EXPECT_EQ(g.unreadable, 0u);
  }
}

}  // namespace
}  // namespace vl::measure::snap
