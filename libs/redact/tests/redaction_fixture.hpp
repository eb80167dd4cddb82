// Applying marks to documents the tests build, saving them in full and
// reading the result back with the peer tools.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cos/document.hpp"
#include "redact/apply.hpp"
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

inline bool peers_available() { return testkit::tool_available("qpdf") && testkit::tool_available("pdftotext"); }

}  // namespace vl::redact::testing
