/*
 * Signs a one-page PDF with a throwaway self-signed identity and checks what the engine's session
 * holds afterwards. One test passes the signed bytes to the session as a save and then supplies
 * the trust list; the other signs into parts, joins them and hands back a copy as if read from
 * disk. Both fix the clock before signing, and the identity is built from that same moment so that
 * certificate and signing time agree.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "sign/self_signed.hpp"

namespace vl::engine {
namespace {

sign::Identity new_identity(std::int64_t now) {
  auto key = sign::keys::generate_p256().value();
  const std::uint8_t serial[] = {0x01, 0x02};
  // Validity starts a minute before the signing moment, so a signature made exactly at now falls
  // inside it: for 2026-01-01 00:00:00 the start is 23:59:00 the day before.
  auto cert = sign::x509::create_self_signed(sign::x509::Name::build("Ann Lee", "", "Acme", "", "DE"), key,
                                             sign::der::Time::from_unix(now - 60), 1, serial)
                  .value();
  return sign::Identity{key, cert, {}, std::nullopt};
}

TEST(Signing, SignedBytesBecomeTheSessionAndTrustIsAppliedToIt) {
  Engine engine;
  constexpr std::int64_t now = 1'767'225'600;  // 2026-01-01 00:00:00 UTC
  engine.set_fixed_clock([] { return now; });
  EXPECT_EQ(engine.signing_time_text(), "D:20260101000000Z");

  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  const sign::Identity identity = new_identity(now);
  auto signed_file = engine.sign_document(id, identity, sign::pdf::SignOptions{});
  ASSERT_TRUE(signed_file.ok()) << signed_file.error().message();
  EXPECT_FALSE(engine.document(id)->is_signed());  // the session is not changed by signing

  ASSERT_TRUE(engine.mark_saved_clear_history(id, *signed_file, std::nullopt).ok());
  const Document& session = *engine.document(id);
  EXPECT_TRUE(session.is_signed());
  ASSERT_EQ(session.signatures()->size(), 1u);
  const sign::pdf::SignatureInfo& record = session.signatures()->front();
  EXPECT_EQ(record.field_name, "Signature1");
  EXPECT_EQ(record.time_text, "D:20260101000000Z");
  // No trust list has been set yet, so the self-signed certificate cannot be vouched for.
  EXPECT_EQ(record.status, sign::pdf::SignatureStatus::Unknown);

  // The signer's own certificate is the whole list. The open session must pick it up without being
  // reopened, so the status is fetched through the engine again below.
  engine.set_trusted_certificates(
      std::make_shared<const std::vector<sign::x509::Certificate>>(std::vector{identity.certificate}));
  EXPECT_EQ(engine.document(id)->signatures()->front().status, sign::pdf::SignatureStatus::Valid);
  // A document opened later is judged with the same list.
  const DocumentId again = engine.open("b.pdf", std::nullopt, *signed_file, std::nullopt).value();
  EXPECT_EQ(engine.document(again)->signatures()->front().status, sign::pdf::SignatureStatus::Valid);
  // A signature covers exact bytes of the file, so a full rewrite would invalidate it; the save
  // has to fail instead.
  EXPECT_FALSE(engine.save_full_bytes(again).ok());
}

// A signed file is written from its parts and read back; the session takes
// the file read back only when it holds what was written.
TEST(Signing, TheSessionTakesTheFileReadBackOnlyWhenItIsWhatWasWritten) {
  Engine engine;
  constexpr std::int64_t now = 1'767'225'600;
  engine.set_fixed_clock([] { return now; });
  const sign::Identity identity = new_identity(now);
  for (const bool changed : {false, true}) {
    const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
    auto parts = engine.sign_document_parts(id, identity, sign::pdf::SignOptions{});
    ASSERT_TRUE(parts.ok()) << parts.error().message();
    // The unchanged part is the session's own file, shared.
    EXPECT_EQ(parts->file.unchanged, engine.document(id)->source_bytes());
    const base::ByteVec joined = parts->file.joined();
    base::ByteVec read_back = joined;
    // Flipping one bit keeps the length the same, so comparing sizes alone would not notice the
    // change. The flip is made in a copy, which leaves joined as the reference for what was
    // written.
    if (changed) read_back[read_back.size() - 10] ^= 1;  // in the appended trailer
    const FileBytes written = std::make_shared<const base::ReadOnlyBytes>(read_back);
    // A mismatch is not an error: the call succeeds in both passes, and only the buffer the
    // session keeps differs.
    ASSERT_TRUE(engine.mark_signed(id, *parts, written, std::nullopt).ok());
    const Document& session = *engine.document(id);
    // This compares shared pointers, not contents: the session holds the very buffer read back
    // when it is unchanged, and another one when it is not.
    EXPECT_EQ(session.source_bytes() == written, !changed) << changed;
    // Here the contents are compared, and they must equal the written bytes in both passes, so the
    // flipped bit never reaches the session.
    EXPECT_TRUE(*session.source_bytes() == joined) << changed;
    ASSERT_EQ(session.signatures()->size(), 1u) << changed;
    EXPECT_TRUE(session.signatures()->front().is_signed) << changed;
  }
}

}  // namespace
}  // namespace vl::engine
