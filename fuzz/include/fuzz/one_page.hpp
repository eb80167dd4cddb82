// A new one-page file for a fuzz target to open: the page's box, turn,
// resources (whose objects the caller added to the same document) and
// content. The saves of a new document do not fail; one that did would
// stop the run.
#pragma once

#include <string_view>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "fuzz/checks.hpp"

namespace vl::fuzz {

inline base::ByteVec one_page_file(cos::Document& doc, cos::Dictionary resources, std::string_view content, int width,
                                   int height, int turn = 0) {
  cos::Dictionary page;
  page.set("Type", cos::Object::name("Page"));
  page.set("Parent", cos::Object(cos::ObjectId{1, 0}));
  page.set("MediaBox",
           cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(width), cos::Object(height)}));
  if (turn != 0) page.set("Rotate", cos::Object(turn));
  page.set("Resources", cos::Object(std::move(resources)));
  page.set("Contents",
           cos::Object(doc.add_object(cos::Object(cos::Stream(cos::Dictionary(), base::to_vec(content)))).value()));
  cos::Dictionary pages;
  pages.set("Type", cos::Object::name("Pages"));
  pages.set("Count", cos::Object(1));
  pages.set("Kids", cos::Object(cos::Object::Array{cos::Object(doc.add_object(cos::Object(std::move(page))).value())}));
  doc.set_object(1, 0, cos::Object(std::move(pages)));
  const auto saved = doc.save({});
  check(saved.ok());
  return saved->bytes;
}

}  // namespace vl::fuzz
