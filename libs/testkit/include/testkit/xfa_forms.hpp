// A dynamic XFA form built in code: the given packets as the form's XFA
// stream, /NeedsRendering, no fields yet and one empty page, so that
// opening it lays the form out. Header-only: a test that includes it links
// the file layer itself.
#pragma once

#include <memory>
#include <string>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"

namespace vl::testkit {

inline base::SharedBytes dynamic_xfa_form(const std::string& packets) {
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId stream = doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(packets))).value();
  const std::string entries = "<< /Fields [] /NeedsRendering true /XFA " + std::to_string(stream.number) + " 0 R >>";
  cos::ObjectParser parser(base::as_bytes(entries));
  const cos::ObjectId form = doc.add_object(parser.parse_object().value()).value();
  (void)doc.update_dictionary(doc.root_id()->number, 0,
                              [&](cos::Dictionary& d) { d.set(cos::names::kAcroForm, cos::Object(form)); });
  cos::ObjectParser page(base::as_bytes("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 612 792] >>"));
  const cos::ObjectId page_id = doc.add_object(page.parse_object().value()).value();
  (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
    d.set(cos::names::kKids, cos::Object::Array{page_id});
    d.set(cos::names::kCount, cos::Object(1));
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

}  // namespace vl::testkit
