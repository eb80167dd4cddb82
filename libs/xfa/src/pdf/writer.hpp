// The state of one layout write, shared by the page, image and widget
// output.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "xfa/output.hpp"

namespace vl::xfa::pdf {

struct Group {
  cos::ObjectId parent;
  std::vector<cos::ObjectId> kids;
};

struct Writer {
  cos::Document& document;
  std::vector<cos::ObjectId> fields;
  std::vector<std::string> warnings;
  std::map<Digest, cos::ObjectId> images;
  // Pictures that could not be used: left out again without decoding.
  std::map<Digest, bool> failed;
  std::uint64_t decoded_pixels = 0;
  std::map<std::string, Group> groups;
  std::map<std::string, std::string> group_states;
  std::uint64_t fields_added = 0;
};

// The image XObject for the picture, reused by digest; none when it is
// left out (with a warning the first time).
std::optional<cos::ObjectId> image_object(Writer& w, base::ByteSpan bytes, std::string_view label);
std::map<Digest, cos::ObjectId> existing_images(const cos::Document& document, cos::ObjectId root);

cos::ObjectId write_widget(Writer& w, const layout::FieldWidget& widget, const layout::Page& page,
                           cos::ObjectId page_id);
// The AcroForm with the new fields, /DR, /DA and the record, stored in
// its object or in the catalog copy (then true).
bool update_acro_form(Writer& w, cos::Dictionary& catalog, cos::Dictionary record);

// The write with a step run after the page tree was replaced, which tests
// use to make it fail there.
using AfterPageTree = std::function<base::Status<Error>(cos::Document&)>;
base::Result<LayoutInfo, Error> write_layout_checked(cos::Document& document, const layout::Layout& layout,
                                                     const AfterPageTree& after_page_tree);

}  // namespace vl::xfa::pdf
