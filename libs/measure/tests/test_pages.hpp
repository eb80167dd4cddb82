// Documents built in memory for the measuring tests: pages with their
// content and extra entries written in PDF syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "testkit/pdf_objects.hpp"

namespace vl::measure::test {

struct PageSpec {
  std::string content;
  std::string extra = "/MediaBox [0 0 612 792]";  // further page entries
};

// Each content stream is added before its page, because the page names the stream by the id it was
// given. The tree's /Kids and /Count are written last, when all page ids are known, so the tree is
// flat and keeps the order of specs.
inline cos::Document pages_document(const std::vector<PageSpec>& specs) {
  cos::Document doc = cos::Document::new_document();
  cos::Object::Array kids;
  // Only the object number is kept; generation 0 is used for /Parent and for the update below.
  const std::uint32_t root_pages = doc.object(doc.root_id()->number)->as_dict()->get_reference("Pages")->number;
  for (const PageSpec& spec : specs) {
    const cos::ObjectId contents =
        doc.add_object(cos::Object(cos::Stream(cos::Dictionary(), base::to_vec(spec.content)))).value();
    cos::Dictionary page = testkit::dict_of("<< /Type /Page " + spec.extra + " >>");
    page.set("Parent", cos::Object(cos::ObjectId{root_pages, 0}));
    page.set("Contents", cos::Object(contents));
    kids.emplace_back(doc.add_object(cos::Object(std::move(page))).value());
  }
  const auto count = static_cast<std::int64_t>(kids.size());
  (void)doc.update_dictionary(root_pages, 0, [&](cos::Dictionary& d) {
    d.set("Kids", cos::Object(kids));
    d.set("Count", cos::Object(count));
  });
  return doc;
}

// A given extra replaces the default entries, so a caller passing only /VP gets a page without a
// /MediaBox.
inline cos::Document one_page(std::string content = "", std::string extra = "/MediaBox [0 0 612 792]") {
  return pages_document({{std::move(content), std::move(extra)}});
}

}  // namespace vl::measure::test
