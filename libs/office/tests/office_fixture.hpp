// What the writer tests share: a text line built from its left edge, top
// and size, and a package read back by Python (every XML part parsed, and
// checked by xmllint when it is installed).
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "office/page.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::office::test {

inline TextLine line(std::string text, double x0, double y1, double width = 40, double size = 11) {
  TextLine l;
  l.text = std::move(text);
  l.x0 = x0, l.x1 = x0 + width, l.y1 = y1, l.y0 = y1 - size, l.size = size;
  return l;
}

// The entries in stored order, each with its text on one line (XML parts)
// or its byte count (media); empty when Python is missing.
inline std::vector<std::pair<std::string, std::string>> read_package(const base::ByteVec& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!testkit::tool_available("python3")) return out;
  const testkit::ScratchDir dir;
  EXPECT_TRUE(testkit::write_file(dir / "p.zip", bytes));
  const std::string script = R"(import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None
for n in z.namelist():
    data = z.read(n)
    if n.endswith('.xml') or n.endswith('.rels'):
        ET.fromstring(data)
        print(n + '\t' + data.decode().replace('\n', ' '))
    else:
        print(n + '\t' + str(len(data)))
)";
  const auto run = testkit::run_tool({"python3", "-c", script, (dir / "p.zip").string()});
  EXPECT_TRUE(run.ok()) << run.err;
  std::istringstream in(run.out);
  for (std::string l; std::getline(in, l);) out.emplace_back(l.substr(0, l.find('\t')), l.substr(l.find('\t') + 1));
  if (testkit::tool_available("xmllint") && testkit::tool_available("unzip")) {
    EXPECT_TRUE(testkit::run_tool({"unzip", "-q", "-d", (dir / "x").string(), (dir / "p.zip").string()}).ok());
    for (const auto& [name, text] : out) {
      if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
      EXPECT_TRUE(testkit::run_tool({"xmllint", "--noout", (dir / "x" / name).string()}).ok()) << name;
    }
  }
  return out;
}

inline bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

inline std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace vl::office::test
