// Attachments: listing from the name tree and from annotations, extraction
// of their bytes, and file names that are never paths.
#include <gtest/gtest.h>

#include <zlib.h>

#include "inspect_test_support.hpp"
#include "testkit/sealed_attachment.hpp"

namespace vl::render::inspect {
namespace {

using test::obj;

std::string deflated(std::string_view text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

std::string attachment_document() {
  const std::string packed = deflated("inflated contents");
  return test::document("/Names << /EmbeddedFiles 20 0 R >>", 1,
                        "/Annots [<< /Subtype /FileAttachment /Rect [0 0 9 9] /FS 30 0 R >>]") +
         // Kids two levels deep; the parent's own names come first.
         obj(20, "<< /Names [(b) 21 0 R] /Kids [22 0 R] >>") + obj(22, "<< /Kids [23 0 R] >>") +
         obj(23, "<< /Names [(c) 24 0 R /name 25 0 R] >>") +
         obj(21,
             "<< /Type /Filespec /F (plain.txt) /UF <FEFF00E90074002E007400780074> /Desc (An accent) "
             "/EF << /F 26 0 R >> >>") +
         obj(26, "<< /Length 5 >>\nstream\nbytes\nendstream") +
         obj(24, "<< /F (../../etc/evil.sh) /EF << /F 27 0 R >> >>") +
         obj(27, "<< /Length " + std::to_string(packed.size()) +
                     " /Filter /FlateDecode /Params << /Size 17 >> >>\nstream\n" + packed + "\nendstream") +
         obj(25, "<< /F (C:\\\\Users\\\\x\\\\external.doc) >>") + obj(30, "<< /F (..) /EF << /F 26 0 R >> >>");
}

TEST(Attachments, ListedFromAnnotationsThenTheNameTree) {
  const OpenedDocument doc = test::open(attachment_document());
  ASSERT_EQ(doc.attachments.size(), 4u);
  // The annotation's file name is only "..": the fallback name instead.
  EXPECT_EQ(doc.attachments[0].file_name, "attachment");
  EXPECT_EQ(doc.attachments[0].origin, AttachmentOrigin(origin::Annotation{0, 0}));
  EXPECT_EQ(doc.attachments[1].file_name, "\xC3\xA9t.txt");  // /UF wins over /F
  EXPECT_EQ(doc.attachments[1].description, "An accent");
  EXPECT_EQ(doc.attachments[1].size, 5u);
  EXPECT_EQ(doc.attachments[1].origin, AttachmentOrigin(origin::NameTree{"b"}));
  EXPECT_EQ(doc.attachments[2].file_name, "evil.sh");  // never a path
  EXPECT_EQ(doc.attachments[2].size, 17u);             // /Params /Size, not the stored length
  EXPECT_EQ(doc.attachments[3].file_name, "external.doc");
  EXPECT_EQ(doc.attachments[3].origin, AttachmentOrigin(origin::NameTree{""}));  // a name key reads as empty
  EXPECT_FALSE(doc.attachments[3].size);
}

TEST(Attachments, ExtractionGivesTheDecodedBytesOrSaysWhy) {
  const inspect::FileBytes bytes = test::pdf(attachment_document());
  const OpenedDocument doc = open_document(bytes, std::nullopt).value();
  const auto text = [&](std::size_t i) {
    auto extracted = extract_attachment(bytes, std::nullopt, doc.attachments.at(i));
    return extracted.ok() ? std::string(base::as_chars(extracted.value())) : "error: " + extracted.error();
  };
  EXPECT_EQ(text(0), "bytes");
  EXPECT_EQ(text(1), "bytes");
  EXPECT_EQ(text(2), "inflated contents");
  EXPECT_EQ(text(3), "error: the file is not embedded (external reference)");
  AttachmentInfo missing;
  missing.origin = origin::NameTree{"nope"};
  EXPECT_EQ(extract_attachment(bytes, std::nullopt, missing).error(), "attachment not found");
  missing.origin = origin::Annotation{0, 7};
  EXPECT_EQ(extract_attachment(bytes, std::nullopt, missing).error(), "annotation not found");
  missing.origin = origin::Annotation{3, 0};
  EXPECT_EQ(extract_attachment(bytes, std::nullopt, missing).error(), "page not found");
}

// Security over the embedded file alone: the document opens and lists the
// file without the password; only its bytes need it.
TEST(Attachments, AFileSealedByItsOwnPasswordIsListedAndAsksForItWhenExtracted) {
  const inspect::FileBytes bytes = testkit::raw_bytes(testkit::sealed_attachment_pdf());
  auto opened = open_document(bytes, std::nullopt);
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  ASSERT_EQ(opened->attachments.size(), 1u);
  EXPECT_EQ(opened->attachments[0].file_name, "notes.txt");
  const auto extracted = [&](std::optional<std::string_view> password) {
    auto got = extract_attachment(bytes, password, opened->attachments[0]);
    return got.ok() ? std::string(base::as_chars(got.value())) : "error: " + got.error();
  };
  EXPECT_EQ(extracted(std::nullopt), "error: the document is protected by a password");
  EXPECT_EQ(extracted(testkit::kSealedPassword), testkit::kSealedContents);
}

}  // namespace
}  // namespace vl::render::inspect
