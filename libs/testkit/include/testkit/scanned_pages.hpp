// Scanned pages for the text recognition tests: pages of known text drawn
// by the renderer and made into PDFs of images only, as a scanner makes
// them, and pdftotext's words with their boxes as the oracle of what a
// searchable copy holds.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "imaging/encode_image.hpp"
#include "render/raster/renderer.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::testkit {

inline constexpr std::string_view kScannedWords = "Vellarin recognises 12345";

// A 480 × 120 pt page drawing the text in 28 pt Helvetica.
inline engine::FileBytes text_page(std::string_view text) {
  return std::make_shared<const base::ReadOnlyBytes>(
      sized_page_pdf(480, 120, "BT /F1 28 Tf 24 50 Td (" + std::string(text) + ") Tj ET"));
}

// Each page's first page drawn at 150 dpi (or dpi), one image page each.
inline engine::FileBytes scan_of(const std::vector<engine::FileBytes>& pages, float dpi = 150) {
  std::vector<engine::DocumentInput> images;
  for (const engine::FileBytes& page : pages) {
    render::raster::Renderer renderer(page, render::RenderOptions{});
    const render::raster::PageImage image =
        renderer.render({.page = 0, .tag = 0, .region = std::nullopt, .scale = dpi / 72, .text_only = false});
    EXPECT_TRUE(image.ok());
    auto png = imaging::encode_image(image.width, image.height, image.pixels, imaging::ImageFormat::Png, 90);
    images.push_back({"scan.png", std::make_shared<const base::ReadOnlyBytes>(png.value()), std::nullopt});
  }
  return engine::Engine().create_from_images(images, dpi).value();
}

struct BoxedWord {
  std::string text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // points from the top-left corner
};

// crop_box: only the words inside each page's crop box, which is what a
// scan of the page shows; otherwise those of the whole media box.
inline std::vector<BoxedWord> pdftotext_words(const std::filesystem::path& pdf, bool crop_box = false) {
  ScratchDir dir;
  const auto out = dir.path() / "out.html";
  std::vector<std::string> command{"pdftotext", "-bbox"};
  if (crop_box) command.push_back("-cropbox");
  command.insert(command.end(), {pdf.string(), out.string()});
  run_tool(command);
  std::ifstream file(out);
  const std::string html((std::istreambuf_iterator<char>(file)), {});
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<BoxedWord> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

inline std::vector<BoxedWord> pdftotext_words(base::ByteSpan pdf) {
  ScratchDir dir;
  const auto in = dir.path() / "in.pdf";
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  return pdftotext_words(in);
}

inline std::vector<std::string> texts(const std::vector<BoxedWord>& words) {
  std::vector<std::string> out;
  for (const BoxedWord& w : words) out.push_back(w.text);
  return out;
}

}  // namespace vl::testkit
