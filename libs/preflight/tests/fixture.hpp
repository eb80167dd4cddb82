// Small documents written in PDF syntax for the PDF/A tests: objects,
// pages with content, catalog entries.
#pragma once

#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"

namespace vl::preflight::testing {

// Text that doesn't parse yields a default object instead of an error, so a typo in a test's PDF
// syntax shows up only later.
inline cos::Object parse(std::string_view text) {
  cos::ObjectParser parser(base::as_bytes(text));
  auto parsed = parser.parse_object();
  return parsed ? std::move(parsed).value() : cos::Object();
}

// Relies on a new document having its page tree as object 1 and its catalog as object 2, both
// generation 0; those numbers are fixed in the methods below.
class Fixture {
 public:
  Fixture() : doc_(cos::Document::new_document()) {}

  cos::ObjectId add(std::string_view text) { return doc_.add_object(parse(text)).value(); }
  cos::ObjectId add_stream(std::string_view dict, std::string_view data) {
    // The text must parse to a dictionary, as the pointer is dereferenced unchecked.
    return doc_.add_object(cos::Object(cos::Stream(*parse(dict).as_dict(), base::to_vec(data)))).value();
  }
  // A page drawing content; extra holds more page entries in PDF syntax.
  cos::ObjectId add_page(std::string_view content, std::string_view extra = "") {
    const cos::ObjectId contents = add_stream("<< >>", content);
    const cos::ObjectId page = add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 200 200] /Contents " +
                                   std::to_string(contents.number) + " 0 R " + std::string(extra) + " >>");
    kids_ += std::to_string(page.number) + " 0 R ";
    ++count_;
    // The page tree is rewritten whole for each page: pages numbered 4 and 6 give /Kids [4 0 R 6 0
    // R ] /Count 2.
    doc_.set_object(1, 0, parse("<< /Type /Pages /Kids [" + kids_ + "] /Count " + std::to_string(count_) + " >>"));
    return page;
  }
  void set_catalog(std::string_view key, std::string_view value) {
    (void)doc_.update_dictionary(2, 0, [&](cos::Dictionary& d) { d.set(key, parse(value)); });
  }
  void set_info(std::string_view dict) { doc_.trailer_mut().set(cos::names::kInfo, cos::Object(add(dict))); }
  void set_metadata(std::string_view xmp) {
    const cos::ObjectId id = add_stream("<< /Type /Metadata /Subtype /XML >>", xmp);
    // Stored as a reference, the form in which the tests look the packet up.
    set_catalog("Metadata", std::to_string(id.number) + " 0 R");
  }

  cos::Document& doc() { return doc_; }

 private:
  cos::Document doc_;
  std::string kids_;
  int count_ = 0;
};

// Object 7 of generation 0 gives "7 0 R", ready to paste into PDF syntax.
inline std::string ref(cos::ObjectId id) {
  return std::to_string(id.number) + " " + std::to_string(id.generation) + " R";
}

}  // namespace vl::preflight::testing
