// Whatever an operation leaves behind must still save, and what is saved
// must read back as the same document: as many pages, each page's content
// read as before. A save may only fail with one of its own refusals: a
// read-only document, too many objects, or an object that read
// differently while it was written.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "content/content.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "fuzz/checks.hpp"
#include "model/page.hpp"

namespace vl::fuzz {

// The operations of each page's content streams, none for a page whose
// content does not decode.
inline std::vector<std::optional<std::size_t>> page_operations(const cos::Document& document) {
  std::vector<std::optional<std::size_t>> out;
  for (const model::Page& page : model::pages(document)) {
    std::optional<std::size_t> operations = 0;
    if (const cos::Object* contents = page.dictionary.get(cos::names::kContents)) {
      const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(*contents));
      std::vector<cos::Object> streams;
      if (const cos::Object::Array* entries = resolved->as_array()) {
        streams = *entries;
      } else {
        streams.push_back(*contents);
      }
      for (const cos::Object& entry : streams) {
        const cos::Resolved<cos::Object> value = cos::resolve(document, cos::Resolved<cos::Object>(entry));
        const cos::Stream* stream = value->as_stream();
        if (stream == nullptr) continue;
        const auto decoded = stream->decode_default();
        if (!decoded.ok()) {
          operations.reset();
          break;
        }
        *operations += content::parse(*decoded).operations.size();
      }
    }
    out.push_back(operations);
  }
  return out;
}

// A saved file reopened: count pages, each with content that decodes.
inline void check_pages(const cos::Document& document, std::size_t count) {
  const auto operations = page_operations(document);
  check(operations.size() == count);
  for (const auto& page : operations) check(page.has_value());
}

inline bool refused(const cos::Error& error) {
  if (error.is<cos::Error::ReadOnly>()) return true;
  const auto* syntax = error.get_if<cos::Error::Syntax>();
  return syntax != nullptr && (syntax->message == "too many objects to save" ||
                               syntax->message.find("read differently while saving") != std::string::npos);
}

inline void saves(const cos::Document& document) {
  cos::SaveOptions options;
  options.object_streams = false;
  const auto saved = document.save(options);
  if (!saved.ok()) {
    check(refused(saved.error()));
    return;
  }
  const auto reopened = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes));
  check(reopened.ok());
  const auto before = page_operations(document);
  const auto after = page_operations(*reopened);
  check(after.size() == before.size());
  for (std::size_t i = 0; i < before.size(); ++i) check(!before[i] || after[i] == before[i]);
}

}  // namespace vl::fuzz
