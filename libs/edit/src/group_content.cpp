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

// The limit is the smaller of the per-stream cap and what earlier streams left over, so one budget
// shared by several streams bounds their total decoded size.
base::Result<base::ByteVec, Error> ContentBudget::decode(const cos::Stream& stream) {
  auto decoded = stream.decoded_content_limited(std::min(bytes_left_, kMaxStreamBytes));
  if (!decoded.ok()) return base::err(message("the page content cannot be decoded within its size limit"));
  // This keeps the unsigned subtraction below from wrapping.
  if (decoded->size() > bytes_left_) return base::err(message("the page content is too large for group selection"));
  bytes_left_ -= decoded->size();
  return std::move(decoded).value();
}

// Operations add up over the calls on one budget. The caller owns depth and passes it to each
// call, so a q in one stream can be closed by a Q in a later one.
base::Status<Error> ContentBudget::count(const content::Content& parsed, std::size_t& depth) {
  operations_ += parsed.operations.size();
  if (operations_ > kMaxOperations) {
    return base::err(message("this page has too many content operations for group selection"));
  }
  for (const content::OperationView op : parsed.operations) {
    if (op.is("q")) {
      ++depth;
    } else if (op.is("Q") && depth > 0) {
      --depth;
    }
    // Tested after each operation, so a deep peak is refused even when later Q operators bring the
    // depth down again.
    if (depth > kMaxNesting) return base::err(message("the page graphics state is nested too deeply"));
  }
  return base::ok_status<Error>();
}

base::Result<std::vector<PageStream>, Error> group_content_streams(const cos::Document& document, std::size_t page,
                                                                   MissingStream missing) {
  const std::vector<model::Page> pages = model::pages(document);
  if (page >= pages.size()) return base::err(Error::no_such_page(page));
  ContentBudget budget;
  return read_content_streams(document, pages[page].dictionary, missing, budget);
}

base::Result<std::vector<PageStream>, Error> read_content_streams(const cos::Document& document,
                                                                  const cos::Dictionary& dict, MissingStream missing,
                                                                  ContentBudget& budget) {
  std::vector<cos::Object> entries;
  // A page without Contents yields an empty list, not an error.
  if (const cos::Object* contents = dict.get(cn::kContents)) {
    const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(*contents));
    if (const cos::Object::Array* array = resolved->as_array()) {
      if (array->size() > kMaxContentStreams) {
        return base::err(message("this page has too many content streams to select objects together"));
      }
      entries = *array;
    } else {
      // The unresolved entry is kept, so a reference stays a reference and callers can still
      // identify the stream by its object id.
      entries.push_back(*contents);
    }
  }
  std::size_t depth = 0;
  std::vector<PageStream> streams;
  streams.reserve(entries.size());
  for (cos::Object& entry : entries) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(entry));
    if (!stream) {
      if (missing == MissingStream::Refuse) return base::err(message("a page content stream is missing"));
      // The empty placeholder keeps stream positions in step with the Contents entries.
      streams.push_back({std::move(entry), {}});
      continue;
    }
    VL_TRY(base::ByteVec decoded, budget.decode(*stream));
    // Parsing has to come before the bytes are moved into the result below.
    VL_CHECK(budget.count(content::parse(decoded), depth));
    streams.push_back({std::move(entry), std::move(decoded)});
  }
  return streams;
}

}  // namespace vl::edit::objects
