// PDFs the automation tests open: US Letter pages of Helvetica text, each
// page saying which page it is, and the session calls the tests make.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "../../cos/tests/pdf_template.hpp"
#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::automation::test {

// One page per text; each text is drawn as one line near the top.
inline base::ByteVec text_pdf(const std::vector<std::string>& texts) {
  std::string kids;
  std::string body = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  for (std::size_t i = 0; i < texts.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  body += "2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(texts.size()) + " >>\nendobj\n";
  body += "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int page = static_cast<int>(4 + 2 * i);
    const std::string content = "BT /F1 24 Tf 72 700 Td (" + texts[i] + ") Tj ET";
    body += std::to_string(page) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
            std::to_string(page + 1) + " 0 R >>\nendobj\n";
    body += std::to_string(page + 1) + " 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
            content + "\nendstream\nendobj\n";
  }
  body += "{{xref}}trailer\n<< /Size " + std::to_string(4 + 2 * texts.size()) + " /Root 1 0 R >>\n{{startxref}}\n%%EOF\n";
  return *cos::test::pdf_bytes(body);
}

// Pages saying "Page 1", "Page 2", ...
inline base::ByteVec numbered_pdf(std::size_t pages) {
  std::vector<std::string> texts;
  for (std::size_t i = 1; i <= pages; ++i) texts.push_back("Page " + std::to_string(i));
  return text_pdf(texts);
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
