// The tolerant reader's structure source: what it reads of files the file
// layer refuses, how it reports a file it cannot load, and encryption.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "inspect_test_support.hpp"
#include "murrelet/document.hpp"
#include "structure/murrelet_source.hpp"

namespace vl::render::structure {
namespace {

using cos::ObjectId;
using test::obj;
using ::testing::ElementsAre;
using ::testing::Pair;

// Two pages, the second with a font, behind a startxref that names no
// cross-reference section: only a repair reads it.
base::SharedBytes repaired_file() {
  // The offset 999999 lies far past the end of the text, so the objects can be found only by
  // scanning for them. Page 3 has no resources and page object 4 names font object 5, which gives
  // the tests one page without fonts and one with a font.
  const std::string text = "%PDF-1.7\n" + obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                           obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
                           obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>") +
                           obj(4,
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                               "/Resources << /Font << /F1 5 0 R >> >> >>") +
                           obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
                           "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n";
  return testkit::raw_bytes(text);
}

// A file with a broken startxref must still yield its catalog, pages and fonts, and must not be
// taken for an encrypted one.
TEST(MurreletSource, ReadsAFileThatNeedsRepair) {
  auto source = MurreletSource::load(repaired_file(), std::nullopt);
  ASSERT_TRUE(source.ok()) << source.error();
  const MurreletSource& s = *source.value();
  EXPECT_FALSE(s.is_encrypted());
  auto catalog = s.catalog();
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(base::as_chars(*catalog.value()->get_name("Type")), "Catalog");
  // Pages are keyed by their number counted from 1, not by object number: page 1 is object 3 and
  // page 2 is object 4.
  EXPECT_THAT(s.get_pages(), ElementsAre(Pair(1u, ObjectId{3, 0}), Pair(2u, ObjectId{4, 0})));

  // A page without resources is not an error; it gives an empty map.
  auto none = s.get_page_fonts(ObjectId{3, 0});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
  auto fonts = s.get_page_fonts(ObjectId{4, 0});
  ASSERT_TRUE(fonts.ok());
  ASSERT_EQ(fonts.value().size(), 1u);
  // The key is the name the page uses for the font, without its slash. The value is the font
  // dictionary itself, with the reference 5 0 R already followed.
  EXPECT_EQ(base::as_chars(fonts.value().begin()->first), "F1");
  EXPECT_EQ(base::as_chars(*fonts.value().begin()->second->get_name("BaseFont")), "Helvetica");
}

// Each kind of value comes out in the file layer's form, once per object.
TEST(MurreletSource, ConvertsValuesKindByKind) {
  // Object 3 holds one entry for each kind of value, and object 4 is a stream. The startxref is
  // broken here too, so these values also come through a repair.
  const std::string text =
      "%PDF-1.7\n" + obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [] /Count 0 >>") +
      obj(3, "<< /R 0.1 /H <48656c6c6f> /L (Hi) /N /Name#20X /B true /Z null /I -7 /A [1 2 0 R] >>") +
      obj(4, "<< /Length 10 /Filter /FlateDecode >>\nstream\n0123456789\nendstream") +
      "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n";
  auto source = MurreletSource::load(testkit::raw_bytes(text), std::nullopt);
  ASSERT_TRUE(source.ok()) << source.error();
  auto dict = source.value()->get_dictionary(ObjectId{3, 0});
  ASSERT_TRUE(dict.ok());
  const cos::Dictionary& d = *dict.value();
  // The float nearest 0.1 widens to about 0.1000000015, so comparing with the double 0.1 would
  // fail.
  EXPECT_EQ(d.get_f64("R"), static_cast<double>(0.1f));  // the reader's float, widened exactly
  // Both notations end up as plain bytes, so the flag is what still tells <48656c6c6f> from a
  // string in parentheses.
  EXPECT_TRUE(d.get("H")->as_string()->hex);
  EXPECT_EQ(base::as_chars(d.get("H")->as_string()->bytes), "Hello");
  EXPECT_FALSE(d.get("L")->as_string()->hex);
  // The escape #20 in the file is decoded to a space.
  EXPECT_EQ(base::as_chars(*d.get_name("N")), "Name X");
  EXPECT_EQ(d.get("B")->as_bool(), true);
  EXPECT_TRUE(d.get("Z")->is_null());
  EXPECT_EQ(d.get_i64("I"), -7);
  ASSERT_EQ(d.get_array("A")->size(), 2u);
  // A reference inside an array stays a reference; converting the array does not follow it.
  EXPECT_EQ((*d.get_array("A"))[1].as_reference(), (ObjectId{2, 0}));

  auto stream = source.value()->get_object(ObjectId{4, 0});
  ASSERT_TRUE(stream.ok());
  // The dictionary names FlateDecode, but the ten digits are not deflate data. Getting them back
  // unchanged shows that the stream is handed out still encoded.
  EXPECT_EQ(base::as_chars(stream.value()->as_stream()->data.bytes()), "0123456789");
  // Compares the pointers, not the contents: a second request must return the object converted the
  // first time.
  EXPECT_EQ(source.value()->get_object(ObjectId{4, 0}).value(), stream.value());
}

// A file the reader cannot load fails with the reader's own text.
TEST(MurreletSource, LoadFailureIsTheReadersText) {
  for (const auto& bytes :
       {std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf")), base::SharedBytes()}) {
    auto source = MurreletSource::load(bytes, std::nullopt);
    ASSERT_FALSE(source.ok());
    // The second case is a null pointer, which must fail like an empty file. The direct load
    // therefore gets an empty span in its place, so that both sides report on the same input.
    auto direct = murrelet::Document::load_with_options(bytes ? bytes->span() : base::ByteSpan(), {});
    ASSERT_FALSE(direct.ok());
    EXPECT_EQ(source.error(), direct.error().message());
    // Equal messages could both be empty, which would tell the caller nothing.
    EXPECT_FALSE(source.error().empty());
  }
}

// The repaired file saved with a user password.
base::SharedBytes encrypted_file() {
  // Built from the file that needs repair, so the document is first loaded and then written anew
  // with security set. A failed load or save records a test failure and returns null, which the
  // calling test checks before going on.
  auto doc = cos::Document::load(repaired_file());
  if (!doc.ok()) {
    ADD_FAILURE() << doc.error().fmt();
    return nullptr;
  }
  crypt::SecurityOptions options;
  options.user_password = "user";
  options.owner_password = "owner";
  if (!doc.value().set_security(options).ok()) ADD_FAILURE() << "security not set";
  auto saved = doc.value().save(cos::SaveOptions{});
  if (!saved.ok()) {
    ADD_FAILURE() << saved.error().fmt();
    return nullptr;
  }
  return std::make_shared<const base::ReadOnlyBytes>(std::move(saved.value().bytes));
}

// Three loads of the same bytes: the right password opens the pages and fonts, no password still
// loads and reports encryption, and a wrong password is refused.
TEST(MurreletSource, EncryptedFileIsEncryptedWithOrWithoutItsPassword) {
  const auto bytes = encrypted_file();
  ASSERT_TRUE(bytes);
  auto opened = MurreletSource::load(bytes, "user");
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_TRUE(opened.value()->is_encrypted());
  EXPECT_EQ(opened.value()->get_pages().size(), 2u);
  // The key 2 is the page number, so this is the page that has the font.
  auto fonts = opened.value()->get_page_fonts(opened.value()->get_pages().at(2));
  ASSERT_TRUE(fonts.ok());
  EXPECT_EQ(fonts.value().size(), 1u);

  // Without a password the reader keeps only the /Encrypt dictionary, and
  // the file still counts as encrypted.
  auto locked = MurreletSource::load(bytes, std::nullopt);
  ASSERT_TRUE(locked.ok()) << locked.error();
  EXPECT_TRUE(locked.value()->is_encrypted());

  // A wrong password is treated differently from a missing one: the load fails and gives a
  // message.
  auto refused = MurreletSource::load(bytes, "wrong");
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error().empty());
}

}  // namespace
}  // namespace vl::render::structure
