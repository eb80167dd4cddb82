// Encrypted files whose cross-reference data cannot be read: the rebuilt
// index must keep the security of the file (for cross-reference streams the
// trailer keys live only in the stream dictionaries), decrypt object streams
// before indexing their members, and never hand out or save ciphertext as
// if it were plain.
#include <gtest/gtest.h>

#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "cos/security.hpp"
#include "cos/writer.hpp"
#include "security_test_support.hpp"

namespace vl::cos {
namespace {

// Damages encrypted files in two ways and checks what loading, rebuilding and saving make of them.
// The DamagedEncrypted tests take qpdf output in the four layouts below, overwrite the startxref
// offset and compare the loaded object graph with that of the unencrypted twin. The SecurityRepair
// tests work on a file assembled byte by byte, whose catalog is itself encrypted, and on a qpdf
// file whose trailer points /Root at the wrong object. In these tests the warning that starts with
// "rebuilt cross-reference index from" is the evidence that a load went through the repair.
const sectest::QpdfEncryption kLayouts[] = {
    {"Aes256XrefStream", {"256"}, {"--object-streams=generate"}},
    {"Aes128XrefStream", {"128", "--use-aes=y"}, {"--object-streams=generate"}},
    {"Rc4XrefStream", {"128", "--use-aes=n"}, {"--object-streams=generate"}},
    {"Aes128Table", {"128", "--use-aes=y"}, {"--object-streams=disable"}},
};

// The file with its startxref value spoiled, so loading must rebuild the
// index from object headers.
base::ByteVec spoil_startxref(const base::ByteVec& bytes) {
  std::string text(base::as_chars(bytes));
  // The last startxref is the one a reader starts from; a file with incremental updates holds
  // earlier ones too.
  const auto at = text.rfind("startxref");
  EXPECT_NE(at, std::string::npos);
  // 9 is the length of "startxref". The digits are overwritten in place, so "startxref\n1234"
  // becomes "startxref\nxxxx": the file keeps its length and everything before the number keeps
  // its offset.
  std::size_t p = at + 9;
  while (p < text.size() && (text[p] == '\r' || text[p] == '\n' || text[p] == ' ')) ++p;
  while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) text[p++] = 'x';
  return base::to_vec(text);
}

// Gives each test the damaged encrypted bytes and the intact plain document they must still match.
// GoogleTest builds a new fixture for each test and layout, so no test sees changes made by
// another.
class DamagedEncrypted : public ::testing::TestWithParam<sectest::QpdfEncryption> {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the bodies can rely on
  // both files being there.
  void SetUp() override {
    if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const auto out = sectest::write_plain_and_encrypted(dir_, GetParam());
    ASSERT_TRUE(out.ok()) << sectest::said(out);
    // Only this copy in memory is damaged; enc.pdf on disk stays as qpdf wrote it.
    damaged_ = sectest::shared(spoil_startxref(sectest::read_file(dir_ / "enc.pdf")->to_vec()));
    auto plain = Document::load(sectest::read_file(dir_ / "plain.pdf"));
    ASSERT_TRUE(plain.ok());
    plain_ = std::move(plain).value();
  }

  sectest::TempDir dir_;
  base::SharedBytes damaged_;
  // Stands in until SetUp moves the loaded document here, since the fixture is constructed before
  // SetUp runs.
  Document plain_ = Document::new_document();
};

bool has_warning_starting(const Document& doc, std::string_view start) {
  for (const auto& w : doc.warnings()) {
    // With position 0 as its limit, rfind can match only at the very start, which makes this a
    // prefix test.
    if (w.rfind(start, 0) == 0) return true;
  }
  return false;
}

TEST_P(DamagedEncrypted, RebuiltIndexKeepsSecurityAndDecryptsEverything) {
  auto doc = Document::load_with_password(damaged_, "user");
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  // Without this check the test could pass on a file that loaded through an intact index and so
  // prove nothing about the repair.
  EXPECT_TRUE(has_warning_starting(*doc, "rebuilt cross-reference index from"));
  ASSERT_NE(doc->security_handler(), nullptr);
  EXPECT_TRUE(doc->security_handler()->opened_as_user());
  // The graph comparison below follows only /Root and /Info, so the presence of /Encrypt and /ID
  // has to be checked here.
  for (const char* key : {"Encrypt", "ID", "Info", "Root"}) EXPECT_NE(doc->trailer().get(key), nullptr) << key;
  // An empty string means that the graphs match; otherwise the text names the first difference.
  // Objects are paired through their references, because qpdf gives them other numbers than the
  // plain file has.
  EXPECT_EQ(sectest::GraphComparison(*doc, plain_).run(), "");
}

// The two errors must stay distinct after a repair: no password given is PasswordRequired, a
// password that does not fit is WrongPassword.
TEST_P(DamagedEncrypted, RebuiltIndexStillNeedsThePassword) {
  auto none = Document::load(damaged_);
  ASSERT_FALSE(none.ok()) << "ciphertext opened as plain text";
  EXPECT_TRUE(none.error().is<Error::PasswordRequired>()) << none.error().fmt();
  auto wrong = Document::load_with_password(damaged_, "wrong");
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().is<Error::WrongPassword>()) << wrong.error().fmt();
}

TEST_P(DamagedEncrypted, SavingTheRepairedDocumentEncryptsIt) {
  auto doc = Document::load_with_password(damaged_, "user");
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  // Both saves are made, in this order, before the first pass of the loop, so the incremental save
  // starts from a document that has already been saved in full.
  for (auto saved : {doc->save(SaveOptions::defaults()), doc->save_incremental(SaveOptions::defaults())}) {
    ASSERT_TRUE(saved.ok()) << saved.error().fmt();
    const std::string_view raw = base::as_chars(saved->bytes);
    EXPECT_EQ(raw.find(sectest::kPageText), std::string_view::npos) << "saved as plain data";
    const auto file = dir_ / "repaired.pdf";
    sectest::write_file(file, saved->bytes);
    // qpdf serves as an independent reader: an error that the library's writer and reader share
    // would go unnoticed in the reload below.
    const auto check = sectest::run({"qpdf", "--check", "--password=user", file.string()});
    EXPECT_TRUE(check.ok()) << sectest::said(check);
    auto reloaded = Document::load_with_password(sectest::shared(saved->bytes), "user");
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().fmt();
    EXPECT_EQ(sectest::GraphComparison(*reloaded, plain_).run(), "");
  }
}

// A file whose catalog, page tree and page live in an encrypted object
// stream, indexed by a cross-reference stream that holds the only trailer
// keys: a repair can find the catalog only after it has set up decryption.
base::ByteVec catalog_in_object_stream(crypt::EncryptionMethod method) {
  // Object numbers are fixed throughout: 1 to 3 are the catalog, page tree and page inside object
  // stream 5, 4 is the page content, 6 the encryption dictionary and 7 the cross-reference stream.
  // Only 4 and 5 are encrypted; 6 and 7 must stay readable without a key, because the key is
  // worked out from them.
  crypt::SecurityOptions options;
  options.seed.fill(3);
  options.user_password = "user";
  options.owner_password = "owner";
  options.method = method;
  options.permissions = 0xFFFFFFFF;
  // The same bytes must go into /ID below. With the methods before AES-256 the identifier enters
  // the key, so another value there would make the right password fail.
  const base::ByteVec file_id = base::to_vec("0123456789abcdef");
  const auto handler = crypt::SecurityHandler::create(options, file_id);
  const auto& d = handler.dictionary();

  const char* members[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R >>",
  };
  std::string header, body;
  for (int i = 0; i < 3; ++i) {
    // The size is taken before the member is appended, so it is that member's start relative to
    // /First. The header becomes "1 0 2 34 3 76 ", 14 bytes long, and /First is therefore 14.
    header += std::to_string(i + 1) + " " + std::to_string(body.size()) + " ";
    body += std::string(members[i]) + "\n";
  }
  const Dictionary objstm_dict = Dictionary::from_iter({{"Type", Object::name("ObjStm")},
                                                        {"N", Object(3)},
                                                        {"First", Object(static_cast<std::int64_t>(header.size()))}});
  const std::string content = "BT /F1 18 Tf 20 100 Td (" + std::string(sectest::kPageText) + ") Tj ET";

  auto hex = [](base::ByteSpan b) { return Object(PdfString{base::ByteVec(b.begin(), b.end()), true}); };
  Dictionary encrypt = Dictionary::from_iter({{"Filter", Object::name("Standard")},
                                              {"V", Object(d.v)},
                                              {"R", Object(d.r)},
                                              {"Length", Object(d.length)},
                                              {"O", hex(d.o)},
                                              {"U", hex(d.u)},
                                              {"P", Object(d.p)}});
  // From /V 4 on, a crypt filter names the cipher. /StmF and /StrF must both point to it, since a
  // reader takes streams and strings as unencrypted when they are absent.
  if (d.v >= 4) {
    const bool aes256 = d.v == 5;
    encrypt.set("CF", Object(Dictionary::from_iter(
                          {{"StdCF", Object(Dictionary::from_iter({{"CFM", Object::name(aes256 ? "AESV3" : "AESV2")},
                                                                   {"Length", Object(aes256 ? 32 : 16)}}))}})));
    encrypt.set("StmF", Object::name("StdCF"));
    encrypt.set("StrF", Object::name("StdCF"));
  }
  // With /V 5 the file key is not derived from the password but stored encrypted in /OE and /UE,
  // so neither password could open the file without them.
  if (d.v == 5) {
    encrypt.set("OE", hex(d.oe));
    encrypt.set("UE", hex(d.ue));
    encrypt.set("Perms", hex(d.perms));
  }
  // The order matters: the loop below writes entry i as object i + 4. The numbers given to
  // crypt_object must agree with that, because RC4 and AES-128 mix the object number into the key.
  // The members of stream 5 are encrypted once, as part of the stream, and not one by one.
  const Object objects[] = {
      security::crypt_object(handler, Object(Stream(Dictionary(), base::to_vec(content))), 4, 0,
                             crypt::Direction::Encrypt),
      security::crypt_object(handler, Object(Stream(objstm_dict, base::to_vec(header + body))), 5, 0,
                             crypt::Direction::Encrypt),
      Object(std::move(encrypt)),
  };
  base::ByteVec out = base::to_vec("%PDF-1.7\n");
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Taken before the write, so it is the position where the object's header begins.
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    writer::write_indirect(i + 4, 0, objects[i], out);
  }
  // Rows of /W [1 4 2]: objects 0 to 7, the last one the stream itself.
  const std::uint32_t xref_offset = static_cast<std::uint32_t>(out.size());
  base::ByteVec rows;
  // Appends one row of 1 + 4 + 2 = 7 bytes, high byte first: row(1, 300, 0) gives 01 00 00 01 2C
  // 00 00.
  auto row = [&rows](std::uint8_t type, std::uint32_t second, std::uint16_t third) {
    rows.push_back(type);
    for (int shift = 24; shift >= 0; shift -= 8) rows.push_back(static_cast<std::uint8_t>(second >> shift));
    rows.push_back(static_cast<std::uint8_t>(third >> 8));
    rows.push_back(static_cast<std::uint8_t>(third));
  };
  row(0, 0, 65535);
  // For a type 2 row the second field is the number of the containing object stream, the third the
  // index in it. Objects 1 to 3 have indexes 0 to 2, in the order of the header built above.
  for (std::uint16_t i = 0; i < 3; ++i) row(2, 5, i);
  for (std::uint32_t offset : offsets) row(1, offset, 0);
  row(1, xref_offset, 0);
  // No trailer keyword is written, so this dictionary is the only way to /Encrypt and /Root. The
  // eight rows, 56 bytes in all, match /Size.
  const Dictionary xref = Dictionary::from_iter({{"Type", Object::name("XRef")},
                                                 {"Size", Object(8)},
                                                 {"W", Object(Object::Array{Object(1), Object(4), Object(2)})},
                                                 {"Root", Object(ObjectId{1, 0})},
                                                 {"Encrypt", Object(ObjectId{6, 0})},
                                                 {"ID", Object(Object::Array{hex(file_id), hex(file_id)})}});
  writer::write_indirect(7, 0, Object(Stream(xref, rows)), out);
  const std::string tail = "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(SecurityRepair, CatalogInsideAnEncryptedObjectStreamIsFound) {
  for (const auto method :
       {crypt::EncryptionMethod::Aes256, crypt::EncryptionMethod::Aes128, crypt::EncryptionMethod::Rc4Key128}) {
    const base::ByteVec intact = catalog_in_object_stream(method);
    // The intact round is the control: it shows that the hand-made file is valid, so a failure in
    // the damaged round alone points to the repair.
    for (const bool damaged : {false, true}) {
      SCOPED_TRACE(damaged ? "damaged" : "intact");
      const auto bytes = sectest::shared(damaged ? spoil_startxref(intact) : intact);
      auto doc = Document::load_with_password(bytes, "user");
      ASSERT_TRUE(doc.ok()) << doc.error().fmt();
      ASSERT_NE(doc->security_handler(), nullptr);
      // Checks both directions: the damaged file must give the warning and the intact one must
      // not.
      EXPECT_EQ(has_warning_starting(*doc, "rebuilt cross-reference index from"), damaged);
      // Object 3 exists only inside the encrypted object stream, so it is found only if that
      // stream was decrypted before its members were indexed.
      const auto page = doc->object(3);
      ASSERT_NE(page->as_dict(), nullptr);
      const auto content = stream(*doc, *page->as_dict(), "Contents");
      ASSERT_TRUE(content);
      // The content stream has no /Filter, so its decrypted bytes can be searched without
      // decoding.
      EXPECT_NE(base::as_chars(content->data.bytes()).find(sectest::kPageText), std::string_view::npos);

      auto none = Document::load(bytes);
      ASSERT_FALSE(none.ok());
      EXPECT_TRUE(none.error().is<Error::PasswordRequired>()) << none.error().fmt();
    }
  }
}

TEST(SecurityRepair, TrailerRebuiltWithoutEncryptKeepsTheFileSecurity) {
  // The table reads, but its trailer's /Root names a stream: the repair
  // finds no usable trailer and makes one from the catalog alone. The
  // objects were decrypted with the security of the trailer that was read,
  // so a save must write that security too, or it writes ciphertext into
  // a file that claims to be plain.
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const sectest::TempDir dir;
  const auto encrypted =
      sectest::write_plain_and_encrypted(dir, {"Aes128Table", {"128", "--use-aes=y"}, {"--object-streams=disable"}});
  ASSERT_TRUE(encrypted.ok()) << sectest::said(encrypted);
  auto sound = Document::load_with_password(sectest::read_file(dir / "enc.pdf"), "user");
  ASSERT_TRUE(sound.ok());
  const std::uint32_t root = sound->root_id()->number;
  std::optional<std::uint32_t> stream;
  for (const auto n : sound->object_numbers()) {
    // Only a stream whose number has as many digits as the catalog's will do. The replacement then
    // has the same length, as "/Root 1 0 R" and "/Root 4 0 R" do, and the table and startxref
    // offsets stay right. Of several candidates the last one wins.
    if (sound->object(n)->as_stream() && std::to_string(n).size() == std::to_string(root).size()) stream = n;
  }
  ASSERT_TRUE(stream.has_value());
  std::string text(base::as_chars(*sound->data()));
  const std::string needle = "/Root " + std::to_string(root) + " 0 R";
  const auto at = text.rfind(needle);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, needle.size(), "/Root " + std::to_string(*stream) + " 0 R");

  // The password still fits, because the edit leaves the trailer's /Encrypt and /ID alone.
  auto doc = Document::load_with_password(sectest::shared(base::to_vec(text)), "user");
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  ASSERT_TRUE(has_warning_starting(*doc, "rebuilt cross-reference index from"));
  ASSERT_NE(doc->security_handler(), nullptr);
  auto plain = Document::load(sectest::read_file(dir / "plain.pdf"));
  ASSERT_TRUE(plain.ok());
  // A trailer made from the catalog has no /Info.
  EXPECT_EQ(sectest::GraphComparison(*doc, *plain).run({"Root"}), "");

  auto saved = doc->save(SaveOptions::defaults());
  ASSERT_TRUE(saved.ok()) << saved.error().fmt();
  auto reloaded = Document::load_with_password(sectest::shared(saved->bytes), "user");
  ASSERT_TRUE(reloaded.ok()) << reloaded.error().fmt();
  // A file saved as plain would load here too, with the password unused, so the handler itself has
  // to be checked.
  EXPECT_NE(reloaded->security_handler(), nullptr);
  EXPECT_EQ(sectest::GraphComparison(*reloaded, *plain).run({"Root"}), "");
}

// The label becomes the end of the test name, so each must be unique within the list and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Security, DamagedEncrypted, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vl::cos
