// Helpers shared by the form tests: objects written in PDF syntax and
// documents built from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/stream.hpp"
#include "forms/field.hpp"
#include "testkit/pdf_objects.hpp"

namespace vl::forms::test {

using testkit::dict_of;
using testkit::object_of;

// A new document (object 1 its page tree, object 2 its catalog) in which
// each given object, written in PDF syntax, replaces or adds the object of
// its number.
cos::Document document_of(const std::vector<std::pair<std::uint32_t, std::string>>& objects);
// A document whose page tree (1) holds one 300 x 300 page (3, 4, ...) per
// entry of page_annots with that /Annots, whose catalog (2) has an
// /AcroForm with the given /Fields, and the further objects (numbered from
// 10 by convention).
struct FormSpec {
  std::vector<std::string> page_annots;  // one "[...]" per page
  std::string fields = "[]";
  std::string acroform_extra;
  std::vector<std::pair<std::uint32_t, std::string>> objects;
};
cos::Document form_document(const FormSpec& spec);

std::string str(base::ByteSpan bytes);
// The decoded content of a stream.
std::string content_of(const cos::Stream& stream);
// An object written in PDF syntax.
std::string text_of(const cos::Object& object);

cos::Dictionary dict_at(const cos::Document& document, std::uint32_t number);
// The first field of that full name; throws when there is none.
const Field& field_named(const std::vector<Field>& fields, std::string_view name);
base::ByteVec saved(const cos::Document& document);
base::ByteVec read_bytes(const std::filesystem::path& path);
std::filesystem::path write_temp(std::string_view name, base::ByteSpan bytes);

// pdftoppm's gray rendering of page 1 at 72 dpi (one pixel per point), as
// rows of bytes from the top.
struct Gray {
  std::size_t width = 0;
  std::size_t height = 0;
  std::string pixels;
  unsigned char at(std::size_t x, std::size_t y_from_top) const { return pixels[y_from_top * width + x]; }
};
// None when pdftoppm fails; its messages go to errors when given.
std::optional<Gray> render_gray(const std::filesystem::path& pdf, std::string* errors);

}  // namespace vl::forms::test
