// A save of a large document in the real window: the file is written on a
// worker while the window goes on answering, ui.state reports the save
// running meanwhile, and the document reads as saved once it is written;
// qpdf and pdfinfo read the saved file whole with its turned page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// A one-page PDF carrying a stream of `size` bytes no page draws, written
// a piece at a time so the test never holds it.
void write_large_document(const fs::path& path, std::uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  std::vector<std::uint64_t> offsets;
  std::uint64_t at = 0;
  const auto put = [&](const std::string& text) {
    out << text;
    at += text.size();
  };
  put("%PDF-1.7\n");
  const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  for (std::size_t i = 0; i < 3; ++i) {
    offsets.push_back(at);
    put(std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n");
  }
  offsets.push_back(at);
  put("4 0 obj\n<< /Length " + std::to_string(size) + " >>\nstream\n");
  const std::string piece(std::size_t{1} << 20, 'x');
  for (std::uint64_t left = size; left > 0;) {
    const std::uint64_t part = std::min<std::uint64_t>(left, piece.size());
    out.write(piece.data(), static_cast<std::streamsize>(part));
    at += part;
    left -= part;
  }
  put("\nendstream\nendobj\n");
  const std::uint64_t xref = at;
  put("xref\n0 5\n0000000000 65535 f \n");
  for (const std::uint64_t offset : offsets) {
    std::string line = std::to_string(offset);
    put(std::string(10 - line.size(), '0') + line + " 00000 n \n");
  }
  put("trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

TEST(LongSaveWindow, ALargeDocumentIsSavedOnAWorkerWhileTheWindowAnswers) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir scratch;
  const fs::path document = scratch / "large.pdf";
  write_large_document(document, std::uint64_t{384} << 20);
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ok(client, "ui.command", {{"id", "page.rotate"}});
  const Json turned = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(turned["documents"][0]["dirty"], true) << turned.dump();

  ok(client, "ui.command", {{"id", "file.save"}});
  // Answered while the file is still being written.
  const Json saving = client.call("ui.state")["result"];
  ASSERT_TRUE(saving["progress"].is_object()) << "the save held the window: " << saving.dump();
  EXPECT_EQ(saving["progress"]["name"], "save");
  EXPECT_EQ(saving["documents"][0]["dirty"], true);

  const Json saved = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  EXPECT_EQ(saved["documents"][0]["dirty"], false) << saved.dump();
  EXPECT_EQ(saved["notice"], "Saved large.pdf");
  EXPECT_TRUE(saved["progress"].is_null());
  EXPECT_EQ(rotations(document), std::vector<int>{90});
  const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", document.string()});
  EXPECT_TRUE(checked.ok()) << checked.describe() << checked.out << checked.err;
  client.call("ui.quit", Json::object());
  window.app->wait_exit(std::chrono::seconds(30));
}

}  // namespace
}  // namespace vl::gui_test
