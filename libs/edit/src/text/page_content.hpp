// A page's own content as the text edits read it: its streams under the
// content bounds, joined and parsed once, with the lines found in it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/result.hpp"
#include "content/content.hpp"
#include "content/source_map.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "edit/error.hpp"
#include "edit/objects.hpp"
#include "edit/text/paragraphs.hpp"
#include "model/page.hpp"
#include "walk.hpp"

namespace vl::edit::text::detail {

struct PageContent {
  model::Page page;
  std::vector<objects::PageStream> streams;
  // Held apart so the parse, which borrows its text, stays valid when the
  // record moves.
  std::unique_ptr<content::SourceMap> map;
  content::Content parsed;
  // Every run of the content, in operation order, before lines were made.
  std::vector<TextRun> runs;
  std::vector<TextLine> lines;
};

// NoSuchPage past the last page; the bound messages of edit/objects.hpp.
base::Result<PageContent, Error> read_page(const cos::Document& document, std::size_t page);

// The page's resources and their /Font, copies (empty when absent).
cos::Dictionary page_fonts(const cos::Document& document, const cos::Dictionary& resources);
cos::Dictionary page_resources(const cos::Document& document, const model::Page& page);

// A listing's answer: no lines when the page is over its bounds.
template <typename T>
base::Result<std::vector<T>, Error> nothing_over_bounds(base::Result<std::vector<T>, Error> listed) {
  if (!listed.ok() && !listed.error().template is<Error::NoSuchPage>()) {
    return std::vector<T>{};
  }
  return listed;
}

}  // namespace vl::edit::text::detail
