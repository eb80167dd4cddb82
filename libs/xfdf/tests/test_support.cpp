#include "test_support.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "cos/save_options.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::xfdf::test {

cos::Document with_annotations(const std::vector<std::string>& annotations, int pages, std::string_view extra) {
  std::string refs;
  for (std::size_t i = 0; i < annotations.size(); ++i) refs += std::to_string(20 + i) + " 0 R ";
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects += testkit::obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) {
    objects += testkit::obj(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]" +
                                       std::string(i == 0 ? " /Annots [" + refs + "]" : "") + " >>");
  }
  for (std::size_t i = 0; i < annotations.size(); ++i)
    objects += testkit::obj(20 + static_cast<int>(i), annotations[i]);
  objects += extra;
  return testkit::load_or_fail<cos::Document>(testkit::pdf(objects));
}

base::ByteVec saved(const cos::Document& document) {
  auto file = document.save(cos::SaveOptions{});
  if (!file.ok()) {
    ADD_FAILURE() << "save failed: " << file.error().fmt();
    return {};
  }
  return std::move(file.value().bytes);
}

cos::Document load(const base::ByteVec& bytes) {
  return testkit::load_or_fail<cos::Document>(std::make_shared<const base::ByteVec>(bytes));
}

std::string text_of(base::ByteSpan bytes) { return std::string(base::as_chars(bytes)); }

}  // namespace vl::xfdf::test
