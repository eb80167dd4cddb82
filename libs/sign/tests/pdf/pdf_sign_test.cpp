/*
 * Signs small hand-built PDFs and two corpus files with sign_pdf, then judges the output from two
 * sides. The external tools pdfsig and qpdf check the signature and the file structure, while
 * other tests load the result and inspect the signature dictionary, byte ranges and raw text.
 * Signing has to append to the input, so several tests check that the output begins with the
 * input's exact bytes. Further tests cover refusals, compared by their full error text, and a
 * document whose permissions allow form filling but no new fields.
 */
#include "sign/pdf_sign.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "sign/cms.hpp"
#include "sign/signature_field.hpp"
#include "test_signer.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::sign::pdf {
namespace {

using test::make_signer;
using test::Signer;

// The offset from UTC is part of the value: the date has to come back from /M exactly as given,
// not converted to another zone.
constexpr const char kDate[] = "D:20240131235959+05'30'";

// Passes no further certificates, so the signer's own is the one given to sign_pdf.
Identity identity_of(const Signer& s) { return Identity{s.key, s.certificate, {}, std::nullopt}; }

// Two pages; the second holds an unsigned signature field "Approval" whose
// dictionary is also its widget.
base::SharedBytes form_pdf() {
  using testkit::obj;
  // Shared by both pages. The field's /Rect further down names its upper right corner (300, 100)
  // before its lower left (100, 50); PDF accepts any two opposite corners.
  const std::string page = "/Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]";
  return testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R] >> >>") +
      obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") + obj(3, "<< " + page + " >>") +
      obj(4, "<< " + page + " /Annots [10 0 R] >>") +
      obj(10, "<< /FT /Sig /T (Approval) /Type /Annot /Subtype /Widget /Rect [300 100 100 50] /P 4 0 R >>"));
}

cos::Document load(const base::SharedBytes& bytes) { return cos::Document::load(bytes).value(); }

// With -nocert pdfsig leaves out the certificate check, so "Signature is Valid." speaks for the
// digest and the signature value, not for trust in the signer.
std::string pdfsig(const std::filesystem::path& file) {
  return testkit::run_tool({"pdfsig", "-nocert", file.string()}).out;
}

// Tests compare exact counts, so that a second signature with another verdict does not go
// unnoticed.
std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// pdfsig's lines about the signature in the field of that name.
std::string pdfsig_section(const std::string& report, const std::string& field) {
  // The newline ends the name: without it, a search for "Signature1" would also match
  // "Signature10".
  const std::size_t at = report.find("Signature Field Name: " + field + "\n");
  if (at == std::string::npos) return {};
  // After the last signature find returns npos; npos - at is still more than what is left, so
  // substr runs to the end of the report.
  return report.substr(at, report.find("Signature #", at) - at);
}

// The size is compared first because std::equal reads as many bytes from file as prefix has.
bool starts_with(base::ByteSpan file, base::ByteSpan prefix) {
  return file.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), file.begin());
}

// The signature dictionary a signed file's last update added.
cos::Dictionary last_signature(const cos::Document& doc, const std::string& field) {
  // Goes from the catalog through /AcroForm to /Fields, resolving at each step, since any of these
  // may be a reference or a direct value. Only the fields listed there are searched, not the
  // children of a field.
  const auto catalog = doc.object(doc.root_id()->number);
  const auto form = cos::resolve(doc, *catalog->as_dict(), cos::names::kAcroForm);
  const auto fields = cos::resolve(doc, *form->as_dict(), cos::names::kFields);
  for (const cos::Object& f : *fields->as_array()) {
    const auto d = cos::resolve(doc, f);
    const auto t = cos::resolve(doc, *d->as_dict(), cos::names::kT);
    if (t->as_string() && t->as_string()->to_text() == field)
      return *cos::resolve(doc, *d->as_dict(), cos::names::kV)->as_dict();
  }
  // Records the failure without leaving the test, as a function that returns a value cannot use
  // the fatal assertions.
  ADD_FAILURE() << "no field " << field;
  return {};
}

// An NSS database that trusts the given signer, for pdfsig's certificate
// check; empty when certutil is missing.
std::string trusting_nss_db(const testkit::ScratchDir& dir, const Signer& signer) {
  // An empty result makes the caller skip the trust check, so the test also runs where the tool is
  // not installed.
  if (!testkit::tool_available("certutil")) return {};
  const std::string db = "sql:" + (dir / "nss").string();
  // The function runs once per case in the same scratch directory; a database left over would
  // still hold the previous case's signer.
  std::filesystem::remove_all(dir / "nss");
  std::filesystem::create_directories(dir / "nss");
  if (!testkit::run_tool({"certutil", "-N", "--empty-password", "-d", db}).ok()) return {};
  // The signer's certificate is entered as a trusted authority, so it is its own trust anchor and
  // needs no chain.
  if (!testkit::run_tool({"certutil", "-A", "-n", "signer", "-t", "CT,C,C", "-i", signer.cert_pem, "-d", db}).ok())
    return {};
  return db;
}

TEST(SignPdf, PeersAcceptWhatWeSignAndSeeAChangedByte) {
  testkit::ScratchDir dir;
  const auto input = form_pdf();
  struct Case {
    const char* what;
    const std::vector<std::string>* key;
    std::optional<Rect> rect;
    std::optional<std::string> field;
    std::optional<std::uint8_t> certification;
  };
  // The rows vary the key type, a visible or invisible signature, a new or an existing field, and
  // approval or certification.
  const Case cases[] = {
      {"RSA, invisible, new field", &test::kRsa, std::nullopt, std::nullopt, std::nullopt},
      {"P-256, visible, new field", &test::kP256, Rect{50, 600, 250, 650}, std::nullopt, std::nullopt},
      {"P-384, existing field", &test::kP384, std::nullopt, "Approval", std::nullopt},
      {"P-256, certified level 2", &test::kP256, Rect{50, 600, 250, 650}, std::nullopt, 2},
  };
  for (const Case& c : cases) {
    const Signer s = make_signer(dir, "Signer", *c.key);
    SignOptions options;
    options.date = kDate;
    options.rect = c.rect;
    options.field_name = c.field;
    options.certification = c.certification;
    options.reason = "approved";
    auto signed_file = sign_pdf(load(input), identity_of(s), options);
    ASSERT_TRUE(signed_file.ok()) << c.what << ": " << signed_file.error().fmt();
    EXPECT_TRUE(starts_with(*signed_file, *input)) << c.what;
    testkit::write_file(dir / "signed.pdf", *signed_file);
    const std::string report = pdfsig(dir / "signed.pdf");
    EXPECT_EQ(count(report, "Signature is Valid."), 1u) << c.what << "\n" << report;
    // pdfsig prints this when the signed ranges reach the end of the file, so no bytes after the
    // signature are left uncovered.
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << c.what;
    if (const std::string db = trusting_nss_db(dir, s); !db.empty()) {
      const std::string trusted = testkit::run_tool({"pdfsig", "-nssdir", db, (dir / "signed.pdf").string()}).out;
      EXPECT_NE(trusted.find("Certificate is Trusted."), std::string::npos) << c.what << "\n" << trusted;
    }
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (dir / "signed.pdf").string()}).ok()) << c.what;

    // One byte of the page tree changed inside the signed range.
    base::ByteVec tampered = *signed_file;
    const std::string text(tampered.begin(), tampered.end());
    tampered[text.find("/Count 2")] = '/';
    // Offset 7 in "/Count 2" is the digit, so the page count becomes 3. The file keeps its length
    // and its object offsets, and the digest alone gives the change away. The position is looked
    // up in text, which was copied beforehand.
    tampered[text.find("/Count 2") + 7] = '3';
    testkit::write_file(dir / "tampered.pdf", tampered);
    const std::string broken = pdfsig(dir / "tampered.pdf");
    EXPECT_NE(broken.find("Digest Mismatch."), std::string::npos) << c.what << "\n" << broken;

    // An approval signature over the first keeps it valid.
    if (c.certification || c.field) continue;
    // Reached by the first two rows, which created a new field for an approval signature. No field
    // name is set here either, so the signer has to pick a free one: Signature2 after Signature1.
    SignOptions second;
    second.date = kDate;
    auto twice = sign_pdf(load(std::make_shared<const base::ReadOnlyBytes>(*signed_file)), identity_of(s), second);
    ASSERT_TRUE(twice.ok()) << c.what << ": " << twice.error().fmt();
    // The first signature covers the whole first file, so the second may add bytes after it but
    // change none within.
    EXPECT_TRUE(starts_with(*twice, *signed_file)) << c.what;
    testkit::write_file(dir / "twice.pdf", *twice);
    const std::string both = pdfsig(dir / "twice.pdf");
    EXPECT_EQ(count(both, "Signature is Valid."), 2u) << c.what << "\n" << both;
    EXPECT_NE(both.find("Signature Field Name: Signature2"), std::string::npos) << c.what;
  }
}

TEST(SignPdf, WritesTheSignatureDictionaryFieldAndCertification) {
  testkit::ScratchDir dir;
  const Signer s = make_signer(dir, "Ann Lee", test::kP256);
  struct Case {
    std::uint8_t level;
    std::int64_t written;
  };
  // The level asked for is brought into the range 1 to 3 before it is written: 0 becomes 1, 2
  // stays, 7 becomes 3.
  for (const Case c : {Case{0, 1}, Case{2, 2}, Case{7, 3}}) {
    SignOptions options;
    options.date = kDate;
    options.reason = "   ";         // only spaces: left out
    options.location = " Berlin ";  // written untrimmed
    options.certification = c.level;
    auto signed_file = sign_pdf(load(form_pdf()), identity_of(s), options);
    ASSERT_TRUE(signed_file.ok()) << signed_file.error().fmt();
    const auto bytes = std::make_shared<const base::ReadOnlyBytes>(*signed_file);
    const cos::Document doc = load(bytes);
    // No field name was given, so the new field gets the first default name.
    const cos::Dictionary sig = last_signature(doc, "Signature1");
    std::vector<std::string> keys;
    for (const auto& [key, value] : sig.iter()) keys.emplace_back(base::as_chars(key));
    // The comparison includes the order of the keys. Reason is missing because it held nothing but
    // spaces, and Reference is there because the signature certifies.
    EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Filter", "SubFilter", "ByteRange", "Contents", "M", "Name",
                                              "Location", "Prop_Build", "Reference"}));
    // No option sets the name; it comes from the signer made above as "Ann Lee".
    EXPECT_EQ(sig.get(cos::names::kName)->as_string()->to_text(), "Ann Lee");
    EXPECT_EQ(sig.get(cos::names::kM)->as_string()->to_text(), kDate);
    // The following checks search the raw file, so they also pin down the spacing in which the
    // values are written.
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_NE(text.find("/Prop_Build <</App <</Name /Vellarin>>>>"), std::string::npos);
    EXPECT_NE(text.find("/Location ( Berlin )"), std::string::npos);
    EXPECT_NE(text.find("/P " + std::to_string(c.written) + "/V /1.2"), std::string::npos) << int(c.level);
    EXPECT_NE(text.find("/F 132"), std::string::npos);
    EXPECT_NE(text.find("/SigFlags 3"), std::string::npos);
    EXPECT_NE(text.find("/Perms <</DocMDP "), std::string::npos);

    // /Contents holds N = certificate + 8192 bytes, the container first.
    const std::uint64_t n = s.certificate.der.size() + 8192;
    EXPECT_EQ(sig.get(cos::names::kContents)->as_string()->bytes.size(), n);
    // The parser gets all n bytes, so it has to accept the filler that follows the container.
    auto cms = cms::parse(sig.get(cos::names::kContents)->as_string()->bytes);
    ASSERT_TRUE(cms.ok()) << cms.error().fmt();
    // The byte ranges cover the file except /Contents.
    const auto* range = sig.get(cos::names::kByteRange)->as_array();
    ASSERT_EQ(range->size(), 4u);
    const auto b = static_cast<std::size_t>(*(*range)[1].as_i64());
    const auto c2 = static_cast<std::size_t>(*(*range)[2].as_i64());
    // The gap holds two hexadecimal digits per byte and the two angle brackets. A certificate of
    // 500 bytes gives n = 8692 and a gap of 2 x 8692 + 2 = 17386 bytes.
    EXPECT_EQ(c2 - b, 2 * n + 2);
    // The second range has to end exactly at the end of the file; a shorter one would leave bytes
    // unsigned.
    EXPECT_EQ(c2 + static_cast<std::size_t>(*(*range)[3].as_i64()), bytes->size());
    // The brackets belong to the gap: b is the first byte after the first range, and c2 - 1 the
    // last one before the second.
    EXPECT_EQ(text[b], '<');
    EXPECT_EQ(text[c2 - 1], '>');
  }
}

TEST(SignPdf, RefusalsNameTheirCause) {
  testkit::ScratchDir dir;
  const Signer s = make_signer(dir, "Signer", test::kP256);
  SignOptions base_options;
  base_options.date = kDate;
  // Two signed inputs serve the cases below: one with an approval signature, and one certified at
  // level 1, which permits no later changes.
  auto once = sign_pdf(load(form_pdf()), identity_of(s), base_options);
  ASSERT_TRUE(once.ok());
  const auto signed_bytes = std::make_shared<const base::ReadOnlyBytes>(*once);
  SignOptions certify = base_options;
  certify.certification = 1;
  auto certified = sign_pdf(load(form_pdf()), identity_of(s), certify);
  ASSERT_TRUE(certified.ok());

  // A full save writes the file anew instead of appending to it, so the bytes covered by the
  // existing signature would not stay as they were.
  cos::Document full_save = load(signed_bytes);
  full_save.require_full_save();
  // The signer's own placeholder text, planted in a document string. A further occurrence must
  // lead to a refusal, not to byte ranges written in the wrong place. Here object 9 is the
  // trailer's /Info dictionary.
  const std::string placeholder_text = std::string("/Keywords (") + std::string(kByteRangePlaceholder) + ")";
  const auto with_placeholder = testkit::pdf(testkit::document("") + testkit::obj(9, "<< " + placeholder_text + " >>"),
                                             "/Root 1 0 R /Info 9 0 R");
  // The same text in an object the update leaves where it is.
  const auto placeholder_kept =
      testkit::pdf(testkit::document("") + testkit::obj(9, "<< " + placeholder_text + " >>"), "/Root 1 0 R");
  struct Case {
    const char* what;
    cos::Document document;
    SignOptions options;
    std::string error;
  };
  // Copies the base options and edits the copy, so a case differs from a working call in a single
  // setting.
  auto with = [&](auto edit) {
    SignOptions o = base_options;
    edit(o);
    return o;
  };
  // Page indexes start at 0 and form_pdf has two pages, so index 2 is the first one out of range
  // and is reported as page 3. The document full_save is moved into its case and must not be used
  // afterwards.
  const Case cases[] = {
      {"no such page", load(form_pdf()), with([](SignOptions& o) { o.page_index = 2; }), "page 3 does not exist"},
      {"no such field", load(form_pdf()), with([](SignOptions& o) { o.field_name = "Nope"; }),
       "there is no signature field Nope"},
      {"field signed already", load(signed_bytes), with([](SignOptions& o) { o.field_name = "Signature1"; }),
       "the field Signature1 is already signed"},
      {"signed, full save", std::move(full_save), base_options,
       "the document is signed and can only be saved in full, which would break its signatures"},
      {"certifying a signed document", load(signed_bytes), certify,
       "a document that is already signed cannot be certified"},
      {"signing a document certified for no changes", load(std::make_shared<const base::ReadOnlyBytes>(*certified)),
       base_options, "the document is certified to allow no changes; it cannot be signed again"},
      {"placeholder text in the file", load(with_placeholder), base_options, "ByteRange placeholder not found"},
      {"placeholder text in the unchanged bytes", load(placeholder_kept), base_options,
       "ByteRange placeholder not found"},
  };
  for (const Case& c : cases) {
    auto r = sign_pdf(c.document, identity_of(s), c.options);
    // Fatal, because the next line reads the error, which a successful result does not have.
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().fmt(), c.error) << c.what;
  }
}

TEST(SignPdf, EncryptedDocumentPermissions) {
  testkit::ScratchDir dir;
  const Signer s = make_signer(dir, "Signer", test::kP256);
  testkit::write_file(dir / "plain.pdf", *form_pdf());
  // Form filling allowed, changing the document not.
  ASSERT_TRUE(testkit::run_tool({"qpdf", "--warning-exit-0", "--encrypt", "", "owner", "256", "--modify=form", "--",
                                 (dir / "plain.pdf").string(), (dir / "locked.pdf").string()})
                  .ok());
  // The user password is empty, so the file opens without one; the owner password is not given, so
  // the restrictions apply.
  const auto locked = std::make_shared<const base::ReadOnlyBytes>(test::read(dir / "locked.pdf"));
  SignOptions options;
  options.date = kDate;
  // Without a field name a new field would have to be added, which form filling rights do not
  // cover.
  auto refused = sign_pdf(load(locked), identity_of(s), options);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fmt(),
            "the document's security settings don't allow adding new signature fields; open it with the permissions "
            "password, or sign an existing signature field");

  // The one setting that changes: signing the field that is already there counts as filling in a
  // form, so the same document is now accepted.
  options.field_name = "Approval";
  auto signed_file = sign_pdf(load(locked), identity_of(s), options);
  ASSERT_TRUE(signed_file.ok()) << signed_file.error().fmt();
  testkit::write_file(dir / "signed.pdf", *signed_file);
  const std::string report = pdfsig(dir / "signed.pdf");
  EXPECT_EQ(count(report, "Signature is Valid."), 1u) << report;
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (dir / "signed.pdf").string()}).ok());
}

// Real files: one with a form but no signature, and an encrypted one
// (object and cross-reference streams) that is signed already.
TEST(SignPdf, CorpusFilesSignedByUsStayValidForPdfsig) {
  VL_SKIP_WITHOUT_CORPUS();
  testkit::ScratchDir dir;
  const Signer s = make_signer(dir, "Signer", test::kRsa);
  for (const char* name : {"pdfjs__prefilled_f1040.pdf", "pdfjs__issue17069.pdf"}) {
    const auto input = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
    auto doc = cos::Document::load(input);
    ASSERT_TRUE(doc.ok()) << name;
    // Read from the document before signing, because afterwards the new signature would make this
    // true for both files.
    const bool already_signed = has_signature(list_signature_fields(*doc));
    SignOptions options;
    options.date = kDate;
    // A name of our own lets the report be searched for this signature; the verdict on one that
    // was there before plays no part in the test.
    options.new_field_name = "Vellarin";
    options.rect = Rect{36, 36, 236, 86};
    auto signed_file = sign_pdf(*doc, identity_of(s), options);
    ASSERT_TRUE(signed_file.ok()) << name << ": " << signed_file.error().fmt();
    EXPECT_TRUE(starts_with(*signed_file, *input)) << name;
    testkit::write_file(dir / "signed.pdf", *signed_file);
    const std::string report = pdfsig(dir / "signed.pdf");
    EXPECT_NE(pdfsig_section(report, "Vellarin").find("Signature is Valid."), std::string::npos) << name << "\n"
                                                                                                 << report;
    // Makes sure that the corpus still supplies both situations, a file without a signature and
    // one signed before; otherwise the test would quietly cover less.
    EXPECT_EQ(already_signed, std::string(name) == "pdfjs__issue17069.pdf");
    const auto check = testkit::run_tool({"qpdf", "--check", (dir / "signed.pdf").string()});
    EXPECT_TRUE(check.ok()) << name << "\n" << check.out << check.err;
  }
}

}  // namespace
}  // namespace vl::sign::pdf
