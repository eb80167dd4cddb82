/*
 * Builds small PDF documents in memory from object text and reads parts of them back for the
 * annotation tests. One path sets objects under given numbers just as written; the other lays out
 * pages and annotations itself and draws each appearance the library can build. The readers return
 * copies, so a test can hold a value from before an edit and compare it afterwards. Helpers that
 * can't do their work while building, decoding or saving throw, which fails the running test,
 * since the fatal assertions of GoogleTest can't be used in functions that return a value.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "annot/addressing.hpp"
#include "annot/appearance.hpp"
#include "cos/indirect_object.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "cos/writer.hpp"

namespace vl::cos {

// GoogleTest finds this by the namespace of its argument, so it has to stay in vl::cos next to
// Object. A failed comparison then shows both sides as PDF text instead of raw bytes.
void PrintTo(const Object& object, std::ostream* out) {
  base::ByteVec bytes;
  writer::write_object(object, bytes);
  *out << base::as_chars(bytes);
}

}  // namespace vl::cos

namespace vl::annot::test {

namespace names = cos::names;

// Makes a copy, which content_of depends on: the decoded bytes it passes are gone when it returns.
std::string str(base::ByteSpan bytes) { return std::string(base::as_chars(bytes)); }

std::string content_of(const cos::Stream& stream) {
  auto decoded = stream.decoded_content();
  if (!decoded.ok()) throw std::runtime_error("undecodable appearance: " + decoded.error().fmt());
  return str(decoded.value());
}

// Runs the builder on the annotation alone, without a document. An empty result means that no
// appearance was built, which is different from an appearance with empty content.
std::optional<std::string> appearance_content(std::string_view annotation_pdf) {
  const std::optional<cos::Stream> form = appearance::build_appearance(dict_of(annotation_pdf));
  if (!form) return std::nullopt;
  return content_of(*form);
}

// Numbers are handed out in a fixed order: the extra objects, then for each page the page itself,
// followed by each annotation, with its form just before it. If a page gets number 5 and the first
// of its two annotations has an appearance, the form is 6, the annotations are 7 and 8, and the
// next page is 9.
cos::Document document_with_pages(const std::vector<std::vector<std::string>>& pages, const PageOptions& options) {
  cos::Document doc = cos::Document::new_document();
  for (const std::string& extra : options.extra_objects) {
    if (!doc.add_object(object_of(extra)).ok()) throw std::runtime_error("no object number left");
  }
  // Read after the extra objects are added, because from here on the numbers are counted by hand
  // and would otherwise collide with theirs.
  std::uint32_t next = doc.next_object_number();
  cos::Object::Array kids;
  for (const std::vector<std::string>& annotations : pages) {
    // The number is taken before the page exists, since the annotations' P entries must name it;
    // the page is written once its Annots array is complete.
    const std::uint32_t page_number = next++;
    cos::Object::Array annots;
    for (const std::string& text : annotations) {
      cos::Dictionary annot = dict_of(text);
      annot.set(names::kType, cos::Object::name(names::kAnnot));
      annot.set(names::kP, cos::Object(cos::ObjectId{page_number, 0}));
      // An appearance that was built replaces an AP given in the text. Where none is built, the
      // given AP stays as it is.
      if (std::optional<cos::Stream> form = appearance::build_appearance(annot)) {
        doc.set_object(next, 0, cos::Object(std::move(*form)));
        cos::Dictionary ap;
        ap.set(names::kN, cos::Object(cos::ObjectId{next, 0}));
        annot.set(names::kAP, cos::Object(std::move(ap)));
        ++next;
      }
      doc.set_object(next, 0, cos::Object(std::move(annot)));
      annots.push_back(cos::Object(cos::ObjectId{next, 0}));
      ++next;
    }
    cos::Dictionary page;
    page.set(names::kType, cos::Object::name(names::kPage));
    page.set(names::kParent, cos::Object(cos::ObjectId{1, 0}));
    page.set(names::kMediaBox,
             cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(options.width),
                                            cos::Object(options.height)}));
    page.set(names::kResources, cos::Object(cos::Dictionary()));
    page.set(names::kAnnots, cos::Object(std::move(annots)));
    doc.set_object(page_number, 0, cos::Object(std::move(page)));
    kids.push_back(cos::Object(cos::ObjectId{page_number, 0}));
  }
  cos::Dictionary tree;
  tree.set(names::kType, cos::Object::name(names::kPages));
  // The count has to be read before the next statement moves kids away.
  tree.set(names::kCount, cos::Object(static_cast<std::int64_t>(kids.size())));
  tree.set(names::kKids, cos::Object(std::move(kids)));
  // Every page already names object 1 as its Parent, so the tree has to be stored under this
  // number.
  doc.set_object(1, 0, cos::Object(std::move(tree)));
  return doc;
}

cos::Document document_with_annotations(const std::vector<std::string>& annotations, const PageOptions& options) {
  return document_with_pages({annotations}, options);
}

// Unlike the page builder this adds no entries and draws nothing, so a test can set up wrong types
// and references without a target.
cos::Document document_of(const std::vector<std::pair<std::uint32_t, std::string>>& objects) {
  cos::Document doc = cos::Document::new_document();
  for (const auto& [number, text] : objects) doc.set_object(number, 0, object_of(text));
  return doc;
}

cos::Object object_at(const cos::Document& document, std::uint32_t number) { return *document.object(number); }

cos::Dictionary dict_at(const cos::Document& document, std::uint32_t number) {
  const cos::Document::ObjectPtr object = document.object(number);
  return object->as_dict() != nullptr ? *object->as_dict() : cos::Dictionary();
}

// Both positions count from 0. A page or index that doesn't exist, or an element that is no
// dictionary, gives an empty dictionary, so a wrong index shows up as missing entries. Direct
// dictionaries in Annots work as well as references.
cos::Dictionary annotation_at(const cos::Document& document, std::uint64_t page, std::uint64_t index) {
  const auto page_object = page_id(document, page);
  if (!page_object.ok()) return {};
  const std::vector<cos::Object> annots = page_annots(document, *page_object);
  if (index >= annots.size()) return {};
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, annots[index]);
  return resolved->as_dict() != nullptr ? *resolved->as_dict() : cos::Dictionary();
}

// Gives 0 for a page that doesn't exist as well as for one without annotations.
std::size_t annots_size(const cos::Document& document, std::uint64_t page) {
  const auto page_object = page_id(document, page);
  return page_object.ok() ? page_annots(document, *page_object).size() : 0;
}

base::ByteVec saved(const cos::Document& document) {
  auto file = document.save(cos::SaveOptions::defaults());
  if (!file.ok()) throw std::runtime_error("save failed: " + file.error().fmt());
  return std::move(file.value().bytes);
}

// Only usable while a test is running, since the directory is named after the current suite and
// test. That keeps two tests apart that choose the same file name. A file left from an earlier run
// is overwritten, and the stream closes on return, before the caller opens the path.
std::filesystem::path write_temp(std::string_view name, base::ByteSpan bytes) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vl_annot_tests" /
                              (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace vl::annot::test
