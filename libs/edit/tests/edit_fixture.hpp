// What the page editing tests share: small documents the project builds,
// reading a page's content list back as labels and texts, and saving for
// the peer tools, and the layout of the PPM pictures they draw.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "edit/program_content.hpp"
#include "model/page.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::edit::test {

// A PPM's width, height and the offset of its first pixel.
inline std::tuple<int, int, std::size_t> ppm_layout(const base::ByteVec& ppm) {
  std::istringstream header(std::string(base::as_chars(ppm).substr(0, 64)));
  std::string magic;
  int width = 0, height = 0, max = 0;
  header >> magic >> width >> height >> max;
  return {width, height, static_cast<std::size_t>(header.tellg()) + 1};
}

inline cos::Document load(const base::ByteVec& bytes) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(bytes));
  EXPECT_TRUE(loaded.ok());
  return std::move(loaded).value();
}
inline cos::Document load(const base::ReadOnlyBytes& bytes) { return load(bytes.to_vec()); }

// Pages saying "Page 1", "Page 2", ..., each with one content stream.
inline cos::Document numbered(std::size_t pages) { return load(testkit::numbered_pdf(pages)); }

inline model::Page page(const cos::Document& document, std::size_t index) { return model::pages(document).at(index); }

// The page's Contents as labels: "own" for unlabelled content.
inline std::vector<std::string> labels(const cos::Document& document, std::size_t index) {
  std::vector<std::string> out;
  const auto object = document.object(page(document, index).id.number);
  const cos::Resolved<cos::Object> contents =
      cos::resolve(document, cos::Resolved<cos::Dictionary>(*object->as_dict()), "Contents");
  if (contents->is_null()) return out;
  std::vector<cos::Object> entries = contents->as_array() ? *contents->as_array() : std::vector{*contents};
  for (const cos::Object& entry : entries) out.push_back(content_marker(document, entry).value_or("own"));
  return out;
}

// The decoded text of the index-th entry of the page's Contents.
inline std::string content_text(const cos::Document& document, std::size_t page_index, std::size_t entry) {
  const auto object = document.object(page(document, page_index).id.number);
  const cos::Resolved<cos::Object::Array> list =
      cos::array(document, cos::Resolved<cos::Dictionary>(*object->as_dict()), "Contents");
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(list->at(entry)));
  auto decoded = stream->decoded_content();
  EXPECT_TRUE(decoded.ok());
  return std::string(decoded->begin(), decoded->end());
}

// The last entry's text: what the latest append wrote.
inline std::string last_content(const cos::Document& document, std::size_t page_index) {
  return content_text(document, page_index, labels(document, page_index).size() - 1);
}

inline std::filesystem::path save(const cos::Document& document, const testkit::ScratchDir& dir,
                                  const std::string& name) {
  auto saved = document.save(cos::SaveOptions::defaults());
  EXPECT_TRUE(saved.ok());
  const std::filesystem::path path = dir / name;
  EXPECT_TRUE(testkit::write_file(path, saved->bytes));
  return path;
}

inline std::vector<std::uint64_t> all_pages(const cos::Document& document) {
  std::vector<std::uint64_t> out(model::pages(document).size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
  return out;
}

}  // namespace vl::edit::test
