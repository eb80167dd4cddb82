// The page's content streams for object edits, read under their bounds.
#include <algorithm>

#include "content/content.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/objects.hpp"
#include "model/page.hpp"

namespace vl::edit::objects {
namespace {

namespace cn = cos::names;

Error message(const char* text) { return Error::message(text); }

}  // namespace

base::Result<std::vector<PageStream>, Error> group_content_streams(const cos::Document& document, std::size_t page) {
  const std::vector<model::Page> pages = model::pages(document);
  if (page >= pages.size()) return base::err(Error::no_such_page(page));
  const cos::Dictionary& dict = pages[page].dictionary;
  std::vector<cos::Object> entries;
  if (const cos::Object* contents = dict.get(cn::kContents)) {
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(*contents));
    if (const cos::Object::Array* array = resolved->as_array()) {
      if (array->size() > kMaxContentStreams) {
        return base::err(message("this page has too many content streams to select objects together"));
      }
      entries = *array;
    } else {
      entries.push_back(*contents);
    }
  }
  std::uint64_t budget = kMaxPageBytes;
  std::size_t operations = 0;
  std::size_t depth = 0;
  std::vector<PageStream> streams;
  streams.reserve(entries.size());
  for (cos::Object& entry : entries) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(entry));
    if (!stream) return base::err(message("a page content stream is missing"));
    auto decoded = stream->decoded_content_limited(std::min(budget, kMaxStreamBytes));
    if (!decoded.ok()) return base::err(message("the page content cannot be decoded within its size limit"));
    if (decoded->size() > budget) return base::err(message("the page content is too large for group selection"));
    budget -= decoded->size();
    const content::Content parsed = content::parse(*decoded);
    operations += parsed.operations.size();
    if (operations > kMaxOperations) {
      return base::err(message("this page has too many content operations for group selection"));
    }
    for (const content::OperationView op : parsed.operations) {
      if (op.is("q")) {
        ++depth;
      } else if (op.is("Q") && depth > 0) {
        --depth;
      }
      if (depth > kMaxNesting) return base::err(message("the page graphics state is nested too deeply"));
    }
    streams.push_back({std::move(entry), std::move(decoded).value()});
  }
  return streams;
}

}  // namespace vl::edit::objects
