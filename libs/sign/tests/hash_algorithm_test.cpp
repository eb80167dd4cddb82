/*
 * Compares every supported digest with the openssl command line tool, then checks the lookups
 * around them: object identifiers, the encoded AlgorithmIdentifier and the warnings for weak
 * algorithms. Most tests loop over kAllHashes, so a new algorithm is covered once it is in that
 * table. The comparison needs an openssl program that can be run.
 */
#include "sign/hash_algorithm.hpp"

#include <gtest/gtest.h>

#include "testkit/hex.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::sign {
namespace {

// openssl dgst's names for the twelve algorithms, in table order.
constexpr const char* kOpensslNames[] = {"sha1",       "sha224",   "sha256",   "sha384",   "sha512",   "sha512-224",
                                         "sha512-256", "sha3-224", "sha3-256", "sha3-384", "sha3-512", "ripemd160"};

TEST(HashAlgorithm, DigestsEqualOpensslDgstForAllTwelve) {
  testkit::ScratchDir dir;
  const std::string message = "The quick brown fox jumps over the lazy dog";
  ASSERT_TRUE(testkit::write_file(dir / "m.txt", base::as_bytes(message)));
  // The index pairs kAllHashes with kOpensslNames, so an algorithm that is added or moved needs
  // its openssl name at the same position.
  for (std::size_t i = 0; i < std::size(kAllHashes); ++i) {
    const HashAlgorithm h = kAllHashes[i];
    const auto r =
        testkit::run_tool({"openssl", "dgst", std::string("-") + kOpensslNames[i], "-r", (dir / "m.txt").string()});
    ASSERT_TRUE(r.ok()) << kOpensslNames[i] << r.err;
    // With -r openssl prints the digest, a space and then the file name, so the text before the
    // first space is the hex digest.
    const std::string expected = r.out.substr(0, r.out.find(' '));
    // openssl hashes the file as a whole while the message is passed here in two parts, so the
    // joining of parts is tested as well.
    const auto ours = digest(h, {base::as_bytes("The quick "), base::as_bytes("brown fox jumps over the lazy dog")});
    EXPECT_EQ(testkit::to_hex(ours), expected) << hash_name(h);
    EXPECT_EQ(ours.size(), digest_len(h)) << hash_name(h);
  }
}

TEST(HashAlgorithm, PartsJoinWithoutSeparators) {
  for (HashAlgorithm h : kAllHashes) {
    const auto whole = digest(h, {base::as_bytes("abc")});
    EXPECT_EQ(digest(h, {base::as_bytes("ab"), base::as_bytes("c")}), whole);
    // Empty parts add nothing wherever they stand, and no parts at all hash like one empty part.
    EXPECT_EQ(digest(h, {base::ByteSpan{}, base::as_bytes("abc"), base::ByteSpan{}}), whole);
    EXPECT_EQ(digest(h, {}), digest(h, {base::ByteSpan{}}));
  }
}

TEST(HashAlgorithm, LooksUpByExactObjectIdentifier) {
  EXPECT_EQ(hash_from_oid("2.16.840.1.101.3.4.2.1"), HashAlgorithm::Sha256);
  EXPECT_EQ(hash_from_oid("2.16.840.1.101.3.4.2.4"), HashAlgorithm::Sha224);
  EXPECT_EQ(hash_from_oid("2.16.840.1.101.3.4.2.10"), HashAlgorithm::Sha3_512);
  // A trailing space is not trimmed; the text has to match exactly.
  EXPECT_EQ(hash_from_oid("2.16.840.1.101.3.4.2.1 "), std::nullopt);
  // Going there and back for each algorithm fails if two of them share an identifier.
  for (HashAlgorithm h : kAllHashes) EXPECT_EQ(hash_from_oid(hash_oid(h)), h);
}

TEST(HashAlgorithm, AlgorithmIdentifierHasNoNullParameter) {
  // The length 0b is 11, just the OID element of 2 + 9 octets. A NULL parameter would make it 0d
  // and append 05 00.
  EXPECT_EQ(testkit::to_hex(hash_algorithm_identifier(HashAlgorithm::Sha256)), "300b0609608648016503040201");
}

TEST(HashAlgorithm, WeakNotesOnlyForSha1AndRipemd160) {
  for (HashAlgorithm h : kAllHashes) {
    const bool weak = h == HashAlgorithm::Sha1 || h == HashAlgorithm::Ripemd160;
    // Checked both ways: the two weak algorithms must have a note and the others must have none.
    EXPECT_EQ(!weak_note(h).empty(), weak) << hash_name(h);
  }
  EXPECT_EQ(weak_note(HashAlgorithm::Sha1),
            "This signature uses SHA-1, a weak hash algorithm: collisions in it have been demonstrated. It still "
            "validates because many documents signed years ago use it, but it should not be relied on.");
  EXPECT_EQ(weak_note(HashAlgorithm::Ripemd160),
            "This signature uses RIPEMD-160, a legacy 160-bit hash algorithm that is no longer recommended for "
            "signatures. It still validates, but it should not be relied on.");
}

}  // namespace
}  // namespace vl::sign
