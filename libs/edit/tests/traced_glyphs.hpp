// Glyphs as mutool trace draws them: the oracle for where text lands.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/peer_tool.hpp"

namespace vl::edit::test {

// One glyph: its text and its origin on the page as displayed (y down),
// through the transform of the text it belongs to.
struct TracedGlyph {
  std::string text;
  double x = 0;
  double y = 0;
};

inline std::string trace_attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 3;
  return line.substr(start, line.find('"', start) - start);
}

// The glyphs of each text-showing operation of the page, in drawing order.
inline std::vector<std::vector<TracedGlyph>> traced_texts(const std::filesystem::path& path, std::size_t page) {
  const std::string trace =
      testkit::run_tool({"mutool", "trace", path.string(), std::to_string(page + 1)}, {.seconds = 120}).out;
  std::vector<std::vector<TracedGlyph>> out;
  std::array<double, 6> m{};
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<fill_text ") != std::string::npos) {
      std::istringstream numbers(trace_attribute(line, "transform"));
      for (double& v : m) numbers >> v;
      out.emplace_back();
    } else if (line.find("<g ") != std::string::npos && !out.empty()) {
      const double x = std::stod(trace_attribute(line, "x"));
      const double y = std::stod(trace_attribute(line, "y"));
      out.back().push_back({trace_attribute(line, "unicode"), m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]});
    }
  }
  return out;
}

}  // namespace vl::edit::test
