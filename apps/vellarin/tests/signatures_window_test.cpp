// The Signatures tab and the Certificate Viewer in the running program:
// the tab lists a file's signatures with the signer and signing time
// pdfsig reads, and the viewer's SHA-256 digest of the signer's
// certificate is what openssl computes from the certificate pdfsig dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The widgets whose label is exactly this (of one role, when given),
// waiting until one is drawn.
Json widgets_labelled(Client& client, const std::string& label, const std::string& role = "") {
  Json found = Json::array();
  for (int attempt = 0; attempt < 100 && found.empty(); ++attempt) {
    // Kept whole: a loop over a part of the temporary answer would dangle.
    const Json answer = client.call("ui.inspect", {{"query", label}});
    for (const Json& w : answer["result"]["widgets"]) {
      if (w["label"] == label && (role.empty() || w["role"] == role)) found.push_back(w);
    }
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return found;
}

void click(Client& client, const std::string& label) {
  ASSERT_FALSE(widgets_labelled(client, label).empty()) << label;
  ASSERT_TRUE(client.call("ui.click", {{"label", label}, {"role", "Button"}}).contains("result")) << label;
}

// The window area from the top-left of one widget to the bottom-right of
// another, with a margin.
Json region(const Json& from, const Json& to, float margin) {
  return {std::lround(from["rect"][0].get<float>() - margin), std::lround(from["rect"][1].get<float>() - margin),
          std::lround(to["rect"][2].get<float>() + margin), std::lround(to["rect"][3].get<float>() + margin)};
}

void show_signatures(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "sign.panel"}})["result"].is_object());
}

TEST(SignaturesWindow, TheTabListsBothSignaturesOfTheFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfium__two_signatures.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({corpus_file("pdfium__two_signatures.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  show_signatures(client);
  Json rows = Json::array();
  for (const char* field : {"Signature1", "Signature2"}) {
    for (const Json& row : widgets_labelled(client, std::string(field) + ": Signed by an unknown signer", "Button"))
      rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 2u) << "pdfsig lists Signature1 and Signature2";
  // From the tab's first row to its last, across the whole panel.
  const Json validate = widgets_labelled(client, "Validate all", "Button");
  ASSERT_EQ(validate.size(), 1u);
  const Json& last = rows[0]["rect"][1] > rows[1]["rect"][1] ? rows[0] : rows[1];
  Json area = region(validate[0], last, 8);
  area[2] = std::lround(client.call("ui.state")["result"]["window"]["width"].get<float>() - 2);
  const std::optional<Picture> picture = screenshot(client, area);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "signatures_tab_two_signatures"), "");
}

// The signer's SHA-256 as openssl reads it from the signature pdfsig dumps.
std::string openssl_sha256(const fs::path& pdf, const fs::path& folder) {
  const fs::path copy = folder / "signed.pdf";
  fs::copy_file(pdf, copy, fs::copy_options::overwrite_existing);
  // pdfsig writes the dump into the folder it runs in.
  testkit::run_tool({"env", "-C", folder.string(), "pdfsig", "-dump", copy.string()});
  const auto certs = testkit::run_tool(
      {"openssl", "pkcs7", "-inform", "DER", "-print_certs", "-in", (folder / "signed.pdf.sig0").string()});
  std::ofstream(folder / "certs.pem") << certs.out;
  const auto fingerprint = testkit::run_tool(
      {"openssl", "x509", "-in", (folder / "certs.pem").string(), "-noout", "-fingerprint", "-sha256"});
  std::string text = fingerprint.out.substr(fingerprint.out.find('=') + 1);
  text.erase(text.find_last_not_of("\r\n") + 1);
  std::replace(text.begin(), text.end(), ':', ' ');
  return text;
}

TEST(SignaturesWindow, TheViewersDigestIsOpensslsOfTheSignersCertificate) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const char* tool : {"pdfsig", "openssl"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  const fs::path source = corpus_file("pdfjs__signed_verified.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const std::string digest = openssl_sha256(source, folder.path());
  Window window({source.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  show_signatures(client);
  // pdfsig: "Signer Certificate Common Name: test-pdf-signer", "Signing
  // Time: May 09 2026 00:00:00".
  click(client, "Signature1: Signed by test-pdf-signer");
  Json details = Json::array();
  for (int attempt = 0; attempt < 100 && details.empty(); ++attempt) {
    details = client.call("ui.inspect", {{"query", "Signing time: "}})["result"]["widgets"];
    if (details.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0]["label"].get<std::string>().rfind("Signing time: 2026.05.09 00:00:00", 0), 0u) << details;

  click(client, "Show certificate\u2026");
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "CertificateViewer"; })["dialog"],
            "CertificateViewer");
  click(client, "Details");
  ASSERT_EQ(widgets_labelled(client, digest).size(), 1u) << digest;
  const Json heading = widgets_labelled(client, "Certificate Viewer");
  const Json ok = widgets_labelled(client, "OK");
  ASSERT_EQ(heading.size(), 1u);
  ASSERT_FALSE(ok.empty());
  const std::optional<Picture> picture = screenshot(client, region(heading[0], ok.back(), 6));
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "certificate_viewer_details"), "");
}

}  // namespace
}  // namespace vl::gui_test
