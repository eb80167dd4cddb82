// The words pdftotext reads on one page, with their boxes.
#pragma once

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testkit/peer_tool.hpp"

namespace vl::edit::text {

// One word of pdftotext -cropbox -bbox: y grows downwards from the crop
// box's top.
struct Word {
  std::string text;
  double x0, y0, x1, y1;
};

inline std::vector<Word> words(const std::filesystem::path& path, std::size_t page) {
  const std::string p = std::to_string(page + 1);
  const std::string html =
      testkit::run_tool({"pdftotext", "-cropbox", "-bbox", "-f", p, "-l", p, path.string(), "-"}).out;
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> out;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    out.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return out;
}

}  // namespace vl::edit::text
