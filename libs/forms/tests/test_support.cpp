/*
 * Turns object texts into documents, documents back into comparable text, and saved files into
 * pixels. form_document numbers the pages, adds the page tree and catalog, and passes everything
 * to document_of, which parses and stores it. For rendering, a test saves a document, writes it
 * with write_temp and gives the path to render_gray, which leaves its output in the same
 * directory. content_of, field_named and saved throw on failure, since they return values and
 * gtest's ASSERT macros need a void function.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "cos/indirect_object.hpp"
#include "cos/writer.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms::test {

cos::Document document_of(const std::vector<std::pair<std::uint32_t, std::string>>& objects) {
  cos::Document doc = cos::Document::new_document();
  // Objects are stored in list order, so a number given twice ends up with its later text.
  for (const auto& [number, text] : objects) doc.set_object(number, 0, object_of(text));
  return doc;
}

cos::Document form_document(const FormSpec& spec) {
  std::vector<std::pair<std::uint32_t, std::string>> objects;
  std::string kids;
  for (std::size_t i = 0; i < spec.page_annots.size(); ++i) {
    // Page i is object 3 + i, after the page tree and the catalog. An eighth page would be object
    // 10 and meet the numbers that spec.objects uses by convention.
    const std::uint32_t number = static_cast<std::uint32_t>(3 + i);
    kids += std::to_string(number) + " 0 R ";
    objects.emplace_back(number, "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 300 300] /Resources << >> /Annots " +
                                     spec.page_annots[i] + " >>");
  }
  objects.emplace_back(
      1, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(spec.page_annots.size()) + " >>");
  objects.emplace_back(
      2, "<< /Type /Catalog /Pages 1 0 R /AcroForm << /Fields " + spec.fields + " " + spec.acroform_extra + " >> >>");
  // Added last so that an object of the spec wins over a generated one of the same number.
  objects.insert(objects.end(), spec.objects.begin(), spec.objects.end());
  return document_of(objects);
}

std::string str(base::ByteSpan bytes) { return std::string(base::as_chars(bytes)); }

std::string content_of(const cos::Stream& stream) {
  auto decoded = stream.decoded_content();
  if (!decoded.ok()) throw std::runtime_error("undecodable stream: " + decoded.error().fmt());
  return str(decoded.value());
}

std::string text_of(const cos::Object& object) {
  base::ByteVec bytes;
  cos::writer::write_object(object, bytes);
  return str(bytes);
}

cos::Dictionary dict_at(const cos::Document& document, std::uint32_t number) {
  const cos::Document::ObjectPtr object = document.object(number);
  // The object must exist, as the pointer is read unchecked. One that isn't a dictionary gives an
  // empty dictionary, in which every lookup finds nothing.
  return object->as_dict() != nullptr ? *object->as_dict() : cos::Dictionary();
}

// The result refers into fields, which must outlive it; a temporary vector serves only within the
// same full expression.
const Field& field_named(const std::vector<Field>& fields, std::string_view name) {
  for (const Field& f : fields) {
    if (f.name == name) return f;
  }
  throw std::logic_error("no field " + std::string(name));
}

base::ByteVec saved(const cos::Document& document) {
  auto file = document.save(cos::SaveOptions::defaults());
  if (!file.ok()) throw std::runtime_error("save failed: " + file.error().fmt());
  return std::move(file.value().bytes);
}

base::ByteVec read_bytes(const std::filesystem::path& path) {
  // A file that can't be opened reads as empty, without an error.
  std::ifstream in(path, std::ios::binary);
  return base::ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path write_temp(std::string_view name, base::ByteSpan bytes) {
  // There is a current test only while one runs, so this can't be called from static setup. The
  // directory is named after suite and test, which keeps equal file names of different tests
  // apart; within one test a repeated name is overwritten.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vl_forms_tests" /
                              (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::optional<Gray> render_gray(const std::filesystem::path& pdf, std::string* errors) {
  // pdftoppm adds the extension to this prefix, so the result is page.pgm next to the PDF.
  const auto out = pdf.parent_path() / "page";
  const testkit::ProcessResult ran =
      testkit::run_tool({"pdftoppm", "-r", "72", "-gray", "-singlefile", pdf.string(), out.string()});
  if (errors != nullptr) *errors = ran.err;
  if (!ran.ok()) return std::nullopt;
  const base::ByteVec bytes = read_bytes(out.string() + ".pgm");
  const std::string text(base::as_chars(bytes));
  Gray g;
  std::size_t pos = 0;
  std::vector<std::string> header;
  // The header has four tokens separated by whitespace, such as "P5 300 300 255". On a file cut
  // short the missing tokens come out empty, so the loop still ends and std::stoul throws.
  while (header.size() < 4) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    header.push_back(text.substr(start, pos - start));
  }
  g.width = std::stoul(header[1]);
  g.height = std::stoul(header[2]);
  // Just one whitespace byte ends the header. Skipping more would swallow first pixels whose gray
  // value happens to equal a whitespace character.
  g.pixels = text.substr(pos + 1);
  return g;
}

}  // namespace vl::forms::test
