// Applying marks to documents the tests build, saving them in full and
// reading the result back with the peer tools.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/rect.hpp"
#include "model/page.hpp"
#include "redact/apply.hpp"
#include "redact/marks.hpp"
#include "testkit/corpus.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::redact::testing {

// The font every fixture page names as /F1.
inline constexpr const char* kHelvetica =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// A Redact annotation over one rectangle, filled black, with overlay text.
inline std::string mark(double x0, double y0, double x1, double y1, std::string_view overlay = "") {
  auto n = [](double v) { return std::to_string(v); };
  std::string text = "<< /Type /Annot /Subtype /Redact /Rect [" + n(x0) + " " + n(y0) + " " + n(x1) + " " + n(y1) +
                     "] /QuadPoints [" + n(x0) + " " + n(y1) + " " + n(x1) + " " + n(y1) + " " + n(x0) + " " + n(y0) +
                     " " + n(x1) + " " + n(y0) + "] /IC [0 0 0]";
  if (!overlay.empty()) text += " /OverlayText (" + std::string(overlay) + ") /DA (1 1 1 rg /Helv 0 Tf)";
  return text + " >>";
}

// The saved file and what the peers read from it.
struct Saved {
  std::filesystem::path path;
  std::string text;  // pdftotext
  std::string qdf;   // qpdf --qdf with every stream decoded
  bool check = false;
  std::string check_output;
};

inline Saved save_and_read(const cos::Document& document, const testkit::ScratchDir& dir, std::string_view name) {
  Saved saved;
  saved.path = dir / name;
  cos::SaveOptions options;
  options.object_streams = false;
  const auto bytes = document.save(options);
  EXPECT_TRUE(bytes.ok());
  if (!bytes.ok()) return saved;
  EXPECT_TRUE(testkit::write_file(saved.path, bytes.value().bytes));
  saved.text = testkit::run_tool({"pdftotext", saved.path.string(), "-"}).out;
  saved.qdf =
      testkit::run_tool({"qpdf", "--qdf", "--object-streams=disable", "--decode-level=all", saved.path.string(), "-"})
          .out;
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", saved.path.string()});
  saved.check = check.ok();
  saved.check_output = check.out + check.err;
  return saved;
}

// Adds a mark over area to the page.
inline void add_mark(cos::Document& document, const model::Page& page, const cos::Rect& area) {
  const cos::ObjectId id = document.add_object(testkit::cos_object(mark(area.x0, area.y0, area.x1, area.y1))).value();
  std::vector<cos::Object> annots = page_annots(document, page.dictionary);
  annots.emplace_back(id);
  ASSERT_TRUE(document
                  .update_dictionary(page.id.number, page.id.generation,
                                     [&](cos::Dictionary& d) { d.set(cos::names::kAnnots, cos::Object(annots)); })
                  .ok());
}

struct Word {
  std::string text;
  cos::Rect box;  // pdftotext's, from the top left of the media box
};

inline std::vector<Word> words(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string out = testkit::run_tool({"pdftotext", "-bbox", "-f", p, "-l", p, pdf.string(), "-"}).out;
  static const std::regex kWord(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> found;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kWord); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    found.push_back({m[5], {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
  }
  return found;
}

// pdftoppm's drawing of the page at 72 dpi: one pixel per point from the
// top left, RGB.
struct Drawn {
  std::size_t width = 0;
  std::size_t height = 0;
  std::string rgb;
};
inline std::optional<Drawn> draw(const std::filesystem::path& pdf, int page, const std::filesystem::path& out) {
  const std::string p = std::to_string(page);
  if (!testkit::run_tool({"pdftoppm", "-r", "72", "-f", p, "-l", p, "-singlefile", pdf.string(), out.string()}).ok()) {
    return std::nullopt;
  }
  const base::ByteVec bytes = testkit::read_file(out.string() + ".ppm");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string magic;
  int max = 0;
  Drawn d;
  in >> magic >> d.width >> d.height >> max;
  in.get();
  d.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return d;
}

inline bool peers_available() { return testkit::tool_available("qpdf") && testkit::tool_available("pdftotext"); }

}  // namespace vl::redact::testing
