// A page that takes seconds to render never holds the window up: while it
// renders the state report is answered, the page shows its placeholder and
// the other pages can still be reached.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui_support.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

// Page 1 is one line of text; page 2 draws a form of 1,000 filled squares
// 3,000 times: seconds of filling for any renderer.
std::string slow_pdf() {
  std::string form;
  for (int i = 0; i < 1000; ++i) {
    form += std::to_string(i % 7) + " 0 0 0 k " + std::to_string(i * 37 % 600) + " " + std::to_string(i * 91 % 780) +
            " 9 9 re f\n";
  }
  std::string page;
  for (int i = 0; i < 3000; ++i) page += "q 1 0 0 1 " + std::to_string(i % 3) + " 0 cm /X Do Q\n";
  const std::string light = "BT /F1 24 Tf 72 700 Td (Page one) Tj ET";
  std::string objects =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 7 0 R "
      ">> >> >>\nendobj\n";
  objects += "4 0 obj\n<< /Length {{len}} >>\nstream\n" + light + "\nendstream\nendobj\n";
  objects +=
      "5 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R /Resources << /XObject << /X 8 0 "
      "R >> >> >>\nendobj\n";
  objects += "6 0 obj\n<< /Length {{len}} >>\nstream\n" + page + "\nendstream\nendobj\n";
  objects += "7 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n";
  objects += "8 0 obj\n<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Length {{len}} >>\nstream\n" + form +
             "\nendstream\nendobj\n";
  return testkit::fill_pdf("%PDF-1.7\n" + objects +
                           "{{xref}}trailer\n<< /Size 9 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

bool shows(const Json& active, int page) {
  for (const Json& entry : active["pages_on_screen"]) {
    if (entry["page"] == page) return true;
  }
  return false;
}

TEST(PagingWindow, ASlowPageLeavesTheWindowAnsweringAndThePagesReachable) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir scratch;
  const std::filesystem::path file = scratch / "slow.pdf";
  std::ofstream(file, std::ios::binary) << slow_pdf();
  Window window({"--layout", "single", file.string()}, {.wait_for_page = false});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const Json first = wait_for(*client, [](const Json& active) { return active["raster_memory"]["page_count"] >= 1; });
  ASSERT_EQ(first["page"], 1);

  // Page 2 is asked for while the reader is on page 1 and takes seconds:
  // the state report comes back while it is still rendering, and going
  // there shows its placeholder rather than waiting for it.
  ok(*client, "ui.set", {{"key", "page"}, {"value", "2"}});
  const Json slow = wait_for(*client, [](const Json& active) { return shows(active, 2); });
  ASSERT_EQ(slow["page"], 2);
  EXPECT_GE(slow["raster_memory"]["pending_requests"], 1) << "page 2 was drawn already: not slow enough to tell";
  EXPECT_TRUE(slow["page_errors"].empty());

  // Back to page 1 at once: its image is still there to show.
  ok(*client, "ui.set", {{"key", "page"}, {"value", "1"}});
  const Json back = wait_for(*client, [](const Json& active) { return shows(active, 1); });
  EXPECT_EQ(back["page"], 1);
  EXPECT_GE(back["raster_memory"]["page_count"], 1);

  // The slow page does come in the end.
  ok(*client, "ui.set", {{"key", "page"}, {"value", "2"}});
  const Json done = wait_for(
      *client, [](const Json& active) { return shows(active, 2) && active["raster_memory"]["pending_requests"] == 0; });
  EXPECT_EQ(done["raster_memory"]["pending_requests"], 0);
}

}  // namespace
}  // namespace vl::gui_test
