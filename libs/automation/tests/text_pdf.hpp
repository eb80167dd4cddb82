// PDFs the automation tests open: US Letter pages of Helvetica text, each
// page saying which page it is; grey PNG pictures; and the session calls
// the tests make.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"
#include "automation/session.hpp"
#include "base/read_only_bytes.hpp"
#include "imaging/encode_image.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::automation::test {

using testkit::numbered_pdf;
using testkit::text_pdf;

// The bytes opened in the session as "book.pdf"; the document's id.
inline nlohmann::json open_pdf(Session& session, base::ByteVec bytes) {
  auto id = session.engine().open_bytes("book.pdf", std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)));
  EXPECT_TRUE(id.ok());
  return id.ok() ? nlohmann::json(id.value()) : nlohmann::json(nullptr);
}

// A grey PNG picture of that many pixels.
inline void write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
  const base::ByteVec rgba(std::size_t{width} * height * 4, 0xC0);
  const base::ByteVec bytes = imaging::encode_image(width, height, rgba, imaging::ImageFormat::Png, 90).value();
  ASSERT_TRUE(testkit::write_file(path, bytes));
}

// The one JSON item of a successful call; a failure fails the test.
inline nlohmann::json call(Session& session, std::string_view tool, nlohmann::json args) {
  auto items = dispatch(session, tool, std::move(args));
  if (!items.ok()) {
    ADD_FAILURE() << tool << ": " << items.error().message();
    return nullptr;
  }
  if (items.value().size() != 1 || !std::holds_alternative<nlohmann::json>(items.value()[0])) {
    ADD_FAILURE() << tool << ": not one JSON item";
    return nullptr;
  }
  return std::get<nlohmann::json>(items.value()[0]);
}

// The message of a failing call; a success fails the test.
inline std::string refusal(Session& session, std::string_view tool, nlohmann::json args) {
  auto items = dispatch(session, tool, std::move(args));
  if (items.ok()) {
    ADD_FAILURE() << tool << " succeeded";
    return "";
  }
  return items.error().message();
}

// What each page of an open document says, in page order, trailing white
// space dropped ("" for a blank page).
inline std::vector<std::string> page_texts(Session& session, const nlohmann::json& doc) {
  std::vector<std::string> texts;
  const nlohmann::json extracted = call(session, "text_extract", {{"doc", doc}});
  for (const nlohmann::json& page : extracted["pages"]) {
    std::string text = page["text"];
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    texts.push_back(text);
  }
  return texts;
}

}  // namespace vl::automation::test
