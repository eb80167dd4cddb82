/*
 * Builds a new document's pages and its Info dictionary. A page is stored as an object first and
 * then linked into the page tree that the catalog names, so the catalog and its Pages reference
 * must exist before add_page runs. Failures of the document layer pass through detail::from_cos to
 * become this library's Error.
 */
#include "cos/names.hpp"
#include "cos_error.hpp"
#include "create/images.hpp"
#include "names.hpp"

namespace vl::create {

namespace n = cos::names;

base::Result<cos::ObjectId, Error> add_page(cos::Document& doc, double width, double height, cos::Dictionary resources,
                                            std::optional<base::ByteSpan> content) {
  std::optional<cos::ObjectId> root;
  if (auto catalog_id = doc.root_id()) {
    auto catalog = doc.object(catalog_id->number);
    if (const cos::Dictionary* dict = catalog->as_dict()) root = dict->get_reference(n::kPages);
  }
  // Checked before any object is added, so this failure leaves the document as it was.
  if (!root) return base::err(Error::general("the new document has no page tree"));

  cos::Dictionary page;
  page.set(n::kType, cos::Object::name(n::kPage));
  page.set(n::kParent, cos::Object(*root));
  page.set(n::kMediaBox, cos::Object(cos::Object::Array{cos::Object::integer(0), cos::Object::integer(0),
                                                        cos::Object::real(width), cos::Object::real(height)}));
  page.set(n::kResources, cos::Object(std::move(resources)));
  // Without content the page gets no Contents entry; an empty span still adds a stream.
  if (content) {
    VL_TRY(auto stream, detail::from_cos(doc.add_object(cos::Object(cos::Stream::new_compressed({}, *content)))));
    page.set(n::kContents, cos::Object(stream));
  }
  VL_TRY(auto page_id, detail::from_cos(doc.add_object(cos::Object(std::move(page)))));

  auto status = doc.update_dictionary(root->number, root->generation, [&](cos::Dictionary& pages) {
    cos::Object* kids = pages.get_mut(n::kKids);
    // A missing or non-array Kids is replaced by an empty array and looked up again, so kids is
    // usable below.
    if (!kids || !kids->as_array()) {
      pages.set(n::kKids, cos::Object(cos::Object::Array{}));
      kids = pages.get_mut(n::kKids);
    }
    kids->as_array_mut()->emplace_back(page_id);
    // Count is the length of Kids, which holds while pages hang directly under the root: the third
    // page makes it 3.
    pages.set(n::kCount, cos::Object::integer(static_cast<std::int64_t>(kids->as_array()->size())));
  });
  VL_CHECK(detail::from_cos(std::move(status)));
  return page_id;
}

base::Status<Error> set_info(cos::Document& doc, std::string_view title) {
  cos::Dictionary info;
  info.set(n::kTitle, cos::Object(cos::PdfString::from_text(title)));
  info.set(n::kProducer, cos::Object(cos::PdfString::from_text(detail::names::kVellarin)));
  VL_TRY(auto id, detail::from_cos(doc.add_object(cos::Object(std::move(info)))));
  doc.trailer_mut().set(n::kInfo, cos::Object(id));
  return base::ok_status<Error>();
}

}  // namespace vl::create
