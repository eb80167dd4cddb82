/*
 * Signs small PDFs in memory, changes or re-signs them, and checks the status, messages and
 * modification verdict that verification reports. Most cases run through a shared fixture whose
 * `verify` works with one cache, `cache_`, so the cache's counters show what a second pass reused
 * and what it hashed or read again. Documents move as shared byte buffers, and which buffer a
 * digest was made over matters as much as its content. The corpus cases at the end call
 * `verify_signatures` directly with no trusted certificates and compare its verdicts with those of
 * the openssl command line.
 */
#include "sign/pdf_verify.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "sign/der.hpp"
#include "sign/pdf_sign.hpp"
#include "sign/signature_field.hpp"
#include "test_documents.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"
#include "verify_fixture.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;
using test::all;
using test::has;
using test::load;
using test::one_page;
using test::share;

// Several tests look for this text among a record's messages, because the status Invalid alone
// does not tell a broken digest from a change that is not permitted.
constexpr const char kAltered[] = "The document has been altered or corrupted since the signature was applied.";

// One page with a content stream padded to 200 KB, so that the file is
// larger than what its fingerprint samples.
FileBytes large_page() {
  using testkit::obj;
  // The % starts a PDF comment that runs to the end of the line, so the 200,000 x bytes draw
  // nothing. One of them can be replaced and the file still parses and shows the same page.
  const std::string content = "BT /F1 12 Tf 72 700 Td (Signed page) Tj ET\n%" + std::string(200'000, 'x');
  return testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>") +
      obj(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"));
}

using Verify = test::VerifyFixture;

// Covers the plain case of one signature that reaches the end of the file. The same bytes are then
// verified without trust in the signer, which lowers the status to Unknown and not to Invalid.
TEST_F(Verify, OurSignatureIsValidForTrustedSignersAndUnknownOtherwise) {
  SignOptions options;
  // The corners are given in the wrong order on purpose: {300, 100, 100, 50} must come back as
  // {100, 50, 300, 100}, with the smaller coordinates first.
  options.rect = Rect{300, 100, 100, 50};
  options.reason = "approved";
  const FileBytes file = sign(one_page(), options);
  auto records = verify(file);
  ASSERT_EQ(records.size(), 1u);
  const SignatureInfo& r = records[0];
  EXPECT_EQ(r.status, SignatureStatus::Valid) << all(r);
  EXPECT_EQ(r.field_name, "Signature1");
  EXPECT_EQ(r.signer, "Ann Lee");
  EXPECT_EQ(r.reason, "approved");
  EXPECT_EQ(r.algorithm, "ECDSA P-256 with SHA-256");
  EXPECT_EQ(r.subfilter, "ETSI.CAdES.detached");
  EXPECT_EQ(r.page, 0u);
  EXPECT_EQ(r.rect, (Rect{100, 50, 300, 100}));
  EXPECT_TRUE(r.visible);
  // Nothing was appended after signing, so the signed range ends at the last byte. Revision 2
  // follows because the unsigned page is the first revision and the signature's update is the
  // second.
  EXPECT_EQ(r.signed_length, file->size());
  EXPECT_EQ(r.revision, 2u);
  EXPECT_EQ(r.signing_time, der::Time::from_pdf_date(*r.time_text));
  EXPECT_TRUE(has(r, "This document has not been modified since this signature was applied.")) << all(r);
  EXPECT_TRUE(has(r, "The signer's identity is valid."));
  EXPECT_EQ(r.chain.size(), 1u);

  auto untrusted = verify(file, false);
  EXPECT_EQ(untrusted[0].status, SignatureStatus::Unknown);
}

TEST_F(Verify, ChangedByteOrMovedRangeFails) {
  const FileBytes file = sign(one_page());
  base::ByteVec tampered = file->to_vec();
  // Index 7 is the last character of the header, counting % as 0, so 1.7 becomes 1.6. The document
  // still loads and its signature is still found, which leaves the digest as the thing that fails.
  tampered[7] = '6';  // "%PDF-1.7" inside the signed range
  auto r = verify(share(tampered));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].status, SignatureStatus::Invalid);
  EXPECT_TRUE(has(r[0], kAltered)) << all(r[0]);

  // The same length and the same sampled windows, but another buffer: the
  // cache must not answer with the intact file's digest.
  const FileBytes large = sign(large_page());
  // A worked case: with a span of 200,000, 20 * span / 63 is 63,492 and gap is 65,492, while 21 *
  // span / 63 is 66,666. The changed byte thus falls between two sampling positions. If the
  // sampling pattern changes, this arithmetic must follow it, or the two fingerprints will differ.
  const std::size_t span = large->size() - 1024;
  const std::size_t gap = 20 * span / 63 + 2000;  // between two sampled windows, inside the padding
  // Makes sure the byte to change is padding. Anywhere else the change could damage the PDF's
  // structure, and the test would then fail for another reason than the digest.
  ASSERT_EQ((*large)[gap], 'x');
  base::ByteVec inner = large->to_vec();
  inner[gap] = 'y';
  const FileBytes other = share(inner);
  EXPECT_EQ(file_fingerprint(*large), file_fingerprint(*other));
  // The intact file has to be verified first, so that its digest is already in the cache when the
  // forged buffer with the same fingerprint arrives.
  EXPECT_EQ(verify(large)[0].status, SignatureStatus::Valid);
  auto forged = verify(other);
  EXPECT_EQ(forged[0].status, SignatureStatus::Invalid);
  EXPECT_TRUE(has(forged[0], kAltered)) << all(forged[0]);
}

TEST_F(Verify, SecondSignatureKeepsTheFirstValidAndIsOnlySignatureAndMetadata) {
  const FileBytes once = sign(one_page());
  // Runs once with an ordinary first signature and once with one certified at level 2. Both must
  // accept a second signature, and the level must be reported back as it was given, including its
  // absence.
  for (const std::optional<std::uint8_t> level : {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{2}}) {
    SignOptions first;
    first.certification = level;
    const FileBytes twice = sign(sign(one_page(), first));
    auto records = verify(twice);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, SignatureStatus::Valid) << all(records[0]);
    // The second signing counts as a change to the document the first signature covers. It is
    // reported as signature and metadata, in that order, and leaves the first signature Valid.
    EXPECT_EQ(records[0].modification, (Modification{Modification::Kind::Permitted, {"signature", "metadata"}}));
    EXPECT_EQ(records[1].status, SignatureStatus::Valid) << all(records[1]);
    EXPECT_EQ(records[0].docmdp_permission, level);
  }
  (void)once;
}

TEST_F(Verify, ReverifyingDigestsAndReadsNothingAgain) {
  const FileBytes twice = sign(sign(one_page()));
  (void)verify(twice);
  // The counters add up over the cache's life, so they are copied here and compared after the
  // second pass. Two signatures cost two digests and two revisions, and verifying the same buffer
  // again must add nothing.
  const std::uint64_t digests = cache_.digests_made();
  const std::uint64_t revisions = cache_.revisions_read();
  EXPECT_EQ(digests, 2u);
  EXPECT_EQ(revisions, 2u);
  auto again = verify(twice);
  EXPECT_EQ(cache_.digests_made(), digests);
  EXPECT_EQ(cache_.revisions_read(), revisions);
  EXPECT_EQ(again[0].status, SignatureStatus::Valid);
}

// Signing tells what it signed: the digest of the file's bytes outside
// /Contents, which verification made in the same session takes instead of
// hashing the file again. A remembered digest counts only for the buffer
// it was made over.
TEST_F(Verify, TheDigestSigningMadeSparesVerificationItsHashing) {
  // `sign_pdf` fills this in through the pointer. The signed bytes run from 0 up to b and from c
  // up to end, with the gap between b and c left out.
  RangeDigest made;
  auto signed_bytes = sign_pdf(open(large_page()), identity(), SignOptions{}, &made);
  ASSERT_TRUE(signed_bytes.ok()) << signed_bytes.error().fmt();
  const FileBytes file = share(*signed_bytes);
  const std::string text(base::as_chars(*file));
  // /ByteRange stores offset and length pairs, so the last number is end - c and not end. For b =
  // 1000, c = 9000 and end = 10000 the text is [0 1000 9000 1000. The space after it keeps 1000
  // from matching the start of 10005.
  EXPECT_NE(text.find("/ByteRange [0 " + std::to_string(made.b) + " " + std::to_string(made.c) + " " +
                      std::to_string(made.end - made.c) + " "),
            std::string::npos);
  EXPECT_EQ(made.end, file->size());
  // A new cache has nothing remembered, so this digest is computed from the file's bytes and is an
  // independent check on the one signing handed out.
  VerifyCache fresh;
  EXPECT_EQ(made.digest, fresh.signed_range_digest(made.hash, file, made.b, made.c, made.end));

  // This has to come before `verify`, and with the same `file` pointer that is verified
  // afterwards. The two zero counters below then prove that no byte was hashed.
  cache_.remember_range_digest(made.hash, file, made.b, made.c, made.end, made.digest);
  auto records = verify(file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, SignatureStatus::Valid) << all(records[0]);
  EXPECT_EQ(cache_.digests_made(), 0u);
  EXPECT_EQ(cache_.bytes_hashed(), 0u);
  // A copy of the same bytes in another buffer is hashed.
  EXPECT_EQ(verify(share(file->to_vec()))[0].status, SignatureStatus::Valid);
  EXPECT_EQ(cache_.digests_made(), 1u);
}

// The documents cut at each signature's end are kept while their bytes
// fit the cache's bound; a cut larger than it is read every time.
TEST_F(Verify, SignedRevisionsAreKeptWithinTheCachesBytes) {
  const FileBytes thrice = sign(sign(sign(large_page())));
  std::vector<std::uint64_t> ends;
  for (const SignatureInfo& r : verify(thrice)) ends.push_back(r.signed_length);
  ASSERT_EQ(ends.size(), 3u);
  // Suppose the ends are 220,000, 240,000 and 260,000. A bound of 720,000 keeps all three cuts, so
  // the second pass reads none. A bound of 260,000 holds any one cut but no two, so both passes
  // read three. With 219,999 not even the smallest fits, which also gives six reads. The 200 KB
  // page is what makes two cuts together larger than the largest one.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      // bound in bytes, revisions read by two verifications
      {VerifyCache::kMaxRevisionBytes, 3},
      {ends[0] + ends[1] + ends[2], 3},
      {ends[2], 6},  // one at a time
      {ends[0] - 1, 6},
  };
  for (const auto& [bound, reads] : cases) {
    // A cache of its own for each bound starts the read counter at zero and carries no cuts over
    // from the previous case.
    VerifyCache cache(bound);
    for (int i = 0; i < 2; ++i)
      for (const SignatureInfo& r : verify_signatures(load(thrice), thrice, {signer_.certificate}, cache))
        EXPECT_EQ(r.status, SignatureStatus::Valid) << bound << "\n" << all(r);
    EXPECT_EQ(cache.revisions_read(), reads) << bound;
  }
}

// Each signature's signed bytes hold the earlier signatures' whole, so
// the bytes before an earlier /Contents are hashed once for all of them.
TEST_F(Verify, SignaturesHashTheBytesTheyBeginWithOnce) {
  const FileBytes thrice = sign(sign(sign(large_page())));
  const cos::Document doc = load(thrice);
  // `expected` is the cost when hashing goes on from the previous /Contents, and `whole` is the
  // cost when each signature starts again at byte 0. `before` holds where the previous signature's
  // first range ended.
  std::uint64_t expected = 0, whole = 0, before = 0;
  for (const SignatureField& f : list_signature_fields(doc)) {
    const auto field = doc.object(f.field.number);
    const auto value = cos::resolve(doc, *field->as_dict(), names::kV);
    const auto* range = value->as_dict()->get(names::kByteRange)->as_array();
    ASSERT_TRUE(range && range->size() == 4u);
    std::uint64_t n[4];
    for (int i = 0; i < 4; ++i) n[i] = static_cast<std::uint64_t>((*range)[i].as_i64().value());
    // Fields must come in signing order. A smaller start than the previous one would make the
    // unsigned subtraction below wrap around to a huge number.
    ASSERT_GE(n[1], before);
    // With first ranges of 201,000, 221,000 and 241,000 bytes and tails of 1,000 each, this adds
    // up to 244,000, against 666,000 for `whole`. A tail is counted for its own signature and
    // again inside the next one's first range.
    expected += n[1] - before + n[3];
    whole += n[1] + n[3];
    before = n[1];
  }
  auto records = verify(thrice);
  ASSERT_EQ(records.size(), 3u);
  for (const SignatureInfo& r : records) EXPECT_EQ(r.status, SignatureStatus::Valid) << all(r);
  EXPECT_EQ(cache_.bytes_hashed(), expected);
  EXPECT_LT(expected, whole / 2);
}

// Later updates that the analysis must see through, each with the verdict
// on the first signature.
TEST_F(Verify, LaterChangesAreJudgedByWhatWasSigned) {
  SignOptions certify_1;
  certify_1.certification = 1;
  const FileBytes plain = sign(one_page());
  const FileBytes certified = sign(one_page(), certify_1);
  const cos::Document signed_doc = load(plain);
  const std::uint32_t signature_number = [&] {
    for (std::uint32_t n : signed_doc.object_numbers())
      if (const auto* d = signed_doc.object(n)->as_dict(); d && d->get(names::kByteRange)) return n;
    // Object number 0 heads the free list in a PDF and never names a usable object, so it can
    // stand for a search that found nothing.
    return 0u;
  }();
  ASSERT_NE(signature_number, 0u);

  // One later update and the verdict expected on the first signature. `changes` is compared as a
  // list, so its order counts.
  struct Case {
    const char* what;
    FileBytes file;
    Modification::Kind kind;
    std::vector<std::string> changes;
    // When set, the loop checks for Invalid and the altered message and skips `kind` and
    // `changes`, whose values in such a row have no effect.
    bool altered = false;
  };
  const Case cases[] = {
      // The page's content stream freed while the page still draws it.
      {"content freed",
       update(plain, [](cos::Document& d) { d.delete_object(5, 0); }),
       Modification::Kind::NotPermitted,
       {"page content"}},
      // A font relabelled with an information-dictionary key.
      {"font with /Producer",
       update(plain,
              [](cos::Document& d) {
                (void)d.update_dictionary(6, 0, [](cos::Dictionary& f) {
                  f.set(names::kBaseFont, cos::Object::name("Courier"));
                  // /Producer belongs in an information dictionary. Set on a font, it must not get
                  // the change filed as harmless metadata, so what an object is used for has to
                  // decide, not the keys it holds.
                  f.set(names::kProducer, cos::Object(cos::PdfString::literal("x")));
                });
              }),
       Modification::Kind::NotPermitted,
       {"other changes"}},
      // A page turned into a signature dictionary.
      {"page retyped",
       update(plain,
              [](cos::Document& d) {
                (void)d.update_dictionary(3, 0,
                                          [](cos::Dictionary& p) { p.set(names::kType, cos::Object::name("Sig")); });
              }),
       Modification::Kind::NotPermitted,
       {"other changes"}},
      // The information dictionary gains /Producer: metadata.
      {"information dictionary changed",
       update(plain,
              [](cos::Document& d) {
                const cos::ObjectId info = *d.trailer().get_reference(names::kInfo);
                (void)d.update_dictionary(info.number, info.generation, [](cos::Dictionary& i) {
                  i.set(names::kProducer, cos::Object(cos::PdfString::literal("x")));
                });
              }),
       Modification::Kind::Permitted,
       {"metadata"}},
      // A new information dictionary: metadata.
      {"information dictionary replaced",
       update(plain,
              [](cos::Document& d) {
                cos::Dictionary info;
                info.set(names::kProducer, cos::Object(cos::PdfString::literal("x")));
                // The trailer now points to a new object and the old dictionary stays as it was.
                // The change has to be found by following /Info from the trailer.
                d.trailer_mut().set(names::kInfo, cos::Object(d.add_object(cos::Object(std::move(info))).value()));
              }),
       Modification::Kind::Permitted,
       {"metadata"}},
      // An empty signature field after a no-changes certification.
      {"new field after certification 1",
       update(certified,
              [](cos::Document& d) {
                cos::Dictionary w;
                w.set(names::kType, cos::Object::name(names::kAnnot));
                w.set(names::kSubtype, cos::Object::name(names::kWidget));
                w.set(names::kFT, cos::Object::name(names::kSig));
                w.set(names::kT, cos::Object(cos::PdfString::literal("Later")));
                w.set(names::kRect, cos::Object(cos::Object::Array{0, 0, 0, 0}));
                const cos::ObjectId id = d.add_object(cos::Object(std::move(w))).value();
                (void)d.update_dictionary(3, 0, [&](cos::Dictionary& p) {
                  // Works on a copy of the existing array and appends to it, so the first
                  // signature's widget stays listed and the added field is the one difference on
                  // the page.
                  cos::Object::Array annots = *p.get_array(names::kAnnots);
                  annots.emplace_back(id);
                  p.set(names::kAnnots, cos::Object(std::move(annots)));
                });
              }),
       Modification::Kind::NotPermitted,
       {"signature"}},
      // Validation data added later: a security store and its streams.
      {"security store added",
       update(plain,
              [](cos::Document& d) {
                const cos::ObjectId crl =
                    d.add_object(cos::Object(cos::Stream::new_compressed({}, base::ByteVec(8, 1)))).value();
                cos::Dictionary dss;
                dss.set("CRLs", cos::Object(cos::Object::Array{cos::Object(crl)}));
                const cos::ObjectId store = d.add_object(cos::Object(std::move(dss))).value();
                (void)d.update_dictionary(1, 0, [&](cos::Dictionary& c) { c.set("DSS", cos::Object(store)); });
              }),
       // The catalog gained only /DSS: validation data, not metadata.
       Modification::Kind::Permitted,
       {"document security store"}},
      // The certification's /Reference dropped from the signature.
      {"reference dropped",
       update(certified,
              [&](cos::Document& d) {
                // /Reference is where a certification states its permission level, so a signature
                // without it would pass for an ordinary one. The update touches the signature
                // dictionary itself, and that is expected to count as alteration.
                for (std::uint32_t n : d.object_numbers())
                  if (const auto* sd = d.object(n)->as_dict(); sd && sd->get(names::kByteRange))
                    (void)d.update_dictionary(n, 0, [](cos::Dictionary& s) { s.remove("Reference"); });
              }),
       Modification::Kind::Unchanged,
       {},
       true},
  };
  for (const Case& c : cases) {
    // An update can add a further field and with it another record, so the first record is the one
    // judged here, and the list must not be empty before it is indexed.
    auto records = verify(c.file);
    ASSERT_FALSE(records.empty()) << c.what;
    const SignatureInfo& r = records[0];
    if (c.altered) {
      EXPECT_EQ(r.status, SignatureStatus::Invalid) << c.what;
      EXPECT_TRUE(has(r, kAltered)) << c.what << "\n" << all(r);
      continue;
    }
    EXPECT_EQ(r.modification, (Modification{c.kind, c.changes})) << c.what << "\n" << all(r);
    EXPECT_EQ(r.status, c.kind == Modification::Kind::Permitted ? SignatureStatus::Valid : SignatureStatus::Invalid)
        << c.what;
    // Changes that are not permitted outrank a signer nobody trusts.
    if (c.kind == Modification::Kind::NotPermitted) {
      EXPECT_EQ(verify(c.file, false).at(0).status, SignatureStatus::Invalid) << c.what;
    }
  }
}

TEST(DecodeHexContents, Table) {
  // Line breaks between digits are skipped, and a missing last digit counts as 0, so 0A1 gives
  // 0x0A, 0x10. Empty input decodes to an empty value, which differs from the nullopt returned for
  // a character that is not a hex digit.
  const std::pair<const char*, std::optional<base::ByteVec>> cases[] = {
      {"0A1b", base::ByteVec{0x0A, 0x1B}},
      {"0A\r\n1b", base::ByteVec{0x0A, 0x1B}},
      {"0A1", base::ByteVec{0x0A, 0x10}},
      {"", base::ByteVec{}},
      {"0G", std::nullopt},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_hex_contents(base::as_bytes(std::string_view(in))), out) << in;
}

// Whether openssl cms -verify finds the field's signature intact over its
// byte range, the signer's chain left unchecked.
bool openssl_finds_intact(const testkit::ScratchDir& dir, const cos::Document& doc, const base::ByteVec& file,
                          const SignatureField& field) {
  const auto object = doc.object(field.field.number);
  const auto value = cos::resolve(doc, *object->as_dict(), names::kV);
  const auto* range = value->as_dict()->get(names::kByteRange)->as_array();
  if (!range || range->size() != 4) return false;
  std::uint64_t n[4];
  for (int i = 0; i < 4; ++i) n[i] = static_cast<std::uint64_t>((*range)[i].as_i64().value_or(0));
  // The gap must have room for the two angle brackets around the hex digits, or the length n[2] -
  // n[1] - 2 further down would wrap below zero. With n[1] = 100, n[2] = 102 is the smallest value
  // that passes.
  if (n[0] != 0 || n[1] + 1 >= n[2] || n[2] + n[3] > file.size()) return false;
  const base::ByteSpan bytes(file);
  base::ByteVec signed_bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n[1]));
  const base::ByteSpan tail = bytes.subspan(n[2], n[3]);
  signed_bytes.insert(signed_bytes.end(), tail.begin(), tail.end());
  // n[1] is the offset of the opening bracket and n[2] is one past the closing one. For 100 and
  // 110 the digits are the 8 bytes from 101 to 108.
  auto contents = decode_hex_contents(bytes.subspan(n[1] + 1, n[2] - n[1] - 2));
  if (!contents) return false;
  // The container without the zero padding after it.
  auto container = der::read_next(*contents, true);
  if (!container.ok()) return false;
  // The file names are fixed, so another call with the same directory overwrites them. That works
  // because openssl has finished before this function returns.
  testkit::write_file(dir / "signed.bin", signed_bytes);
  testkit::write_file(dir / "contents.der", container->element.raw);
  // The signature is detached, so -content supplies the signed bytes. -noverify leaves out the
  // check of the certificate chain, and -binary keeps the bytes from being handled as text.
  return test::openssl_accepts({"cms", "-verify", "-binary", "-noverify", "-inform", "DER", "-in",
                                (dir / "contents.der").string(), "-content", (dir / "signed.bin").string(), "-out",
                                (dir / "out.bin").string()});
}

// Signatures of other software in the corpus, with the verdict each must
// get (none of their signers is trusted here).
TEST(VerifyCorpus, OtherSoftwaresSignatures) {
  VL_SKIP_WITHOUT_CORPUS();
  constexpr const char kOutsideContents[] = "The signature's byte range does not exclude exactly its contents.";
  struct Case {
    const char* file;
    SignatureStatus status;
    const char* message;  // among the first record's messages
  };
  // The first file is intact and stops at Unknown for want of a trusted signer. The other three
  // fail on the shape of their byte range, so the message is checked along with the status.
  const Case cases[] = {
      {"pdfjs__bug854315.pdf", SignatureStatus::Unknown,
       "This document has not been modified since this signature was applied."},
      {"pdfjs__signed_verified.pdf", SignatureStatus::Invalid, kOutsideContents},
      {"pdfium__two_signatures.pdf", SignatureStatus::Invalid, kOutsideContents},
      {"pdfium__signature_no_sub_filter.pdf", SignatureStatus::Invalid, kOutsideContents},
  };
  for (const Case& c : cases) {
    const FileBytes file =
        std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / c.file));
    auto doc = cos::Document::load(file);
    ASSERT_TRUE(doc.ok()) << c.file;
    VerifyCache cache;
    auto records = verify_signatures(*doc, file, {}, cache);
    ASSERT_FALSE(records.empty()) << c.file;
    EXPECT_EQ(records[0].status, c.status) << c.file << "\n" << all(records[0]);
    EXPECT_TRUE(has(records[0], c.message)) << c.file << "\n" << all(records[0]);
  }
  // Invalid as it is, the signature still names who signed it, from the
  // certificate it carries (pdfsig: CN=test-pdf-signer).
  {
    const FileBytes file = std::make_shared<const base::ReadOnlyBytes>(
        testkit::read_file(testkit::corpus_dir() / "pdfjs__signed_verified.pdf"));
    VerifyCache cache;
    const auto records = verify_signatures(load(file), file, {}, cache);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, SignatureStatus::Invalid);
    EXPECT_EQ(records[0].signer, "test-pdf-signer");
    ASSERT_TRUE(records[0].certificate);
    EXPECT_EQ(records[0].certificate->display_name(), "test-pdf-signer");
    ASSERT_FALSE(records[0].chain.empty());
    // The chain starts with the signer's own certificate, and it is filled in even when the
    // signature is Invalid.
    EXPECT_EQ(records[0].chain.front(), *records[0].certificate);
  }
  // Intact as openssl cms -verify says of each signature's range (the
  // second encrypted, its /Contents stored plain).
  testkit::ScratchDir dir;
  for (const char* name : {"pdfjs__bug854315.pdf", "pdfjs__issue17069.pdf"}) {
    const FileBytes file =
        std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
    const cos::Document doc = load(file);
    VerifyCache cache;
    const auto records = verify_signatures(doc, file, {}, cache);
    const auto fields = list_signature_fields(doc);
    // Records and fields are paired by index below, so the two lists must have the same length and
    // order.
    ASSERT_EQ(records.size(), fields.size()) << name;
    int checked = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (!records[i].is_signed) continue;
      // Unknown still counts as intact here, because it speaks of trust in the signer and not of
      // the bytes. That matches openssl run with the chain unchecked.
      const bool intact = records[i].status != SignatureStatus::Invalid && !has(records[i], kAltered);
      EXPECT_EQ(intact, openssl_finds_intact(dir, doc, file->to_vec(), fields[i])) << name << "\n" << all(records[i]);
      // Agreement with openssl would also hold if both called the signature broken, so the result
      // itself is required to be true as well.
      EXPECT_TRUE(intact) << name << "\n" << all(records[i]);
      ++checked;
    }
    // Guards against a pass in which no field was signed and the loop compared nothing.
    EXPECT_GT(checked, 0) << name;
  }
  const FileBytes form = std::make_shared<const base::ReadOnlyBytes>(
      testkit::read_file(testkit::corpus_dir() / "pdfjs__prefilled_f1040.pdf"));
  VerifyCache cache;
  // A form may have signature fields that nobody has signed. Those must be reported as unsigned,
  // and an empty list passes too.
  for (const SignatureInfo& r : verify_signatures(load(form), form, {}, cache)) EXPECT_FALSE(r.is_signed);
}

}  // namespace
}  // namespace vl::sign::pdf
