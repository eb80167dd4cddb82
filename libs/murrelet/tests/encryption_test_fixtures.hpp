// Encryption dictionaries of files made with `qpdf --encrypt` (qpdf 11.3,
// --static-id, so /ID is 31415926...) and the file keys qpdf reports for them
// with --show-encryption-key: an independent oracle for key derivation.
#pragma once

#include <string>
#include <string_view>

#include "encryption_test_support.hpp"
#include "murrelet/object.hpp"

namespace vl::murrelet::test {

// Kept as hex digits, 32 of them for 16 bytes, because document_with takes the ID in this form and
// decodes it itself for both elements of /ID.
inline constexpr std::string_view kStaticId = "31415926535897932384626433832795";
// The parentheses matter: with braces, 127 and 'a' would become a string of two characters. It is
// defined ahead of kQpdfFixtures because that table copies it while it is being initialized.
// Revision 6 uses at most 127 bytes of a password, so this one just fits.
inline const std::string kPassword127(127, 'a');

// One encrypted file: the values for its encryption dictionary, the two passwords and the file key
// a test should arrive at. The byte strings are hex text, and an empty one means that the
// dictionary has no such entry. No pointer may be null, since encrypt_dictionary reads the first
// character of several without a check.
struct QpdfFixture {
  const char* name;
  std::int64_t v;
  std::int64_t r;
  // Counted in bits, as /Length is at the top level of the dictionary: 40, 128 or 256.
  std::int64_t length;
  const char* cfm;  // empty: no /CF
  // True stands for /EncryptMetadata false. It changes the derived key: r4_clear differs from
  // r4_aes in /U and key, while /O stays the same.
  bool clear_metadata;
  // Signed, as the dictionary stores it: -4 is 0xFFFFFFFC as 32 bits, every bit set but the lowest
  // two.
  std::int64_t p;
  // 32 bytes up to revision 4 and 48 bytes in revision 6, where /O and /U also carry two 8-byte
  // salts after the hash.
  const char* o;
  const char* u;
  // This and the next two are filled only in the revision 6 rows.
  const char* oe;
  const char* ue;
  const char* perms;
  // The passwords are plain text and never enter the dictionary; a test has to supply them itself.
  // The r4_latin row has characters outside ASCII here.
  std::string user;
  std::string owner;
  // Hex again, two digits a byte: 10 digits for a 40-bit key, 32 for 128 bits and 64 for 256 bits.
  const char* key;
};

// r3, r4_aes and r4_rc4 share /O, /U and key, because the cipher named by the crypt filter plays
// no part in deriving the file key. A change that makes these three disagree has let the cipher
// leak into the derivation.
inline const QpdfFixture kQpdfFixtures[] = {
    {"r2", 1, 2, 40, "", false, -4, "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "2aa12f26bcf1a217c0f1ee491745f646671475ae85bddf3e3c1a45a8457391cb", "", "", "", "user", "owner", "ee4fd3a223"},
    {"r2_empty", 1, 2, 40, "", false, -4, "c92422687facee686e373f10b5c7d04738053152f7e2ee30e11c69ec442576ab",
     "b3d9fa366906ef42f354c6deb74c59075eaf334eb7c04356ba0d7f3dd8b51d0a", "", "", "", "", "owner", "0e7b66938a"},
    {"r3", 2, 3, 128, "", false, -4, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "763f954d16622015ee88b60b3eb8f7590122456a91bae5134273a6db134c87c4", "", "", "", "user", "owner",
     "55831911f0f2b9a08ac3cbcc766166db"},
    {"r4_aes", 4, 4, 128, "AESV2", false, -4, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "763f954d16622015ee88b60b3eb8f7590122456a91bae5134273a6db134c87c4", "", "", "", "user", "owner",
     "55831911f0f2b9a08ac3cbcc766166db"},
    {"r4_rc4", 4, 4, 128, "V2", false, -4, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "763f954d16622015ee88b60b3eb8f7590122456a91bae5134273a6db134c87c4", "", "", "", "user", "owner",
     "55831911f0f2b9a08ac3cbcc766166db"},
    {"r4_clear", 4, 4, 128, "AESV2", true, -4, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "fb8f3661d99bba02de37f0c770ae4d2a0122456a91bae5134273a6db134c87c4", "", "", "", "user", "owner",
     "ca7f4da6a3bdc51a30f25e233d3cb9fc"},
    {"r4_latin", 4, 4, 128, "AESV2", false, -4, "1db180c4006ef298f775ab936441800c82e5252de0b0fdc1205823063e56c326",
     "bca2e494858138668e283e818d0a686b0122456a91bae5134273a6db134c87c4", "", "", "", "café€", "owner",
     "2f72aa46906274369df93c4cf99ec968"},
    {"r6", 5, 6, 256, "AESV3", false, -4,
     "d0ca36112d7497b821d32a205f4b0767e64acbe2dbdfe82b4c0323a7c158b619f08d4b3647733f6dff3c60306e055d1e",
     "fc4444e663cbe0ebff31a99b77f7e2ad0b479dcdea4a736c9a4dc1d37ea67ccddfb629f67ad6a56ab5f6b20fdab0f35a",
     "18686662e5bd3e1bf6dcaeb28448901090995ac95012a7e4e06b1037a0ece96e",
     "dcfedba1961a5f36be5d81ba8f082538b35a6ff8e36afbb6d8480db2b75e1cd1", "3ded330506c2a441b08f283d94d8b06c", "user",
     "owner", "27981822a16fefa6e209f7c22eba3b8c4983ac3ef8255c367bf0384dba602434"},
    {"r6_empty", 5, 6, 256, "AESV3", false, -4,
     "e1776daa57308125256de998c71a18c780502c0f3f9233ab2b0812a2f5f961aaf71c190615fe064f1a981e0e7a17f1b9",
     "97eff6430e081f6a17be91045e5b38ed59faac8d0e0a4637af894aa7a69b90f8c3b3accc596808b90201304083ae473c",
     "8bd59cfd2d0350077804578691ac37fb31cfcd6fde02309cbd540c37de5cac23",
     "ed3291a8f34b1e9f51e693901a9a1b67bd98161797b0465b54eaf8fc3db33f67", "2c1648b9eac0e5ad868e0cdfbecdb9f0", "",
     "owner", "98807d7df329669c3d9e6185ce1bcd5b8726ac09cf0097a6ec63f9233865e96f"},
    {"r6_clear", 5, 6, 256, "AESV3", true, -4,
     "fd1ac42554c8b841c82ad17bec1537957f45836a91d9d96c4c6b4251fe68209c48cd7378f430599a579a3b8a9c507f8f",
     "22c1580b523398bf8c283294aef05a5c228235c012d67ff61eb5bb28a801cb71f005d8375cbf562c49d125d093459d08",
     "1dd5aa7b3467081a917b3a2347fe6e22918b82f40bf1615ec9c8a6e3fd09bad2",
     "0b986c457b9c0e0c040f76e9aa5884406a5ab2e2459ff03d834d5545dfa905d9", "688fb39530a65306389f41f16d5d6264", "user",
     "owner", "c95292c21cd688dec02547a1eb2b670651c6c0544abb5e92d31c98c15a66be64"},
    {"r6_127", 5, 6, 256, "AESV3", false, -4,
     "780744601adf5fe3caea5dd25f35e5d1b9688f570e24d28304753ee8618fac71b5117dfd27bc8efcc87aaa069c7c3fa9",
     "cfafd5c1258039d27830fa48646070c2842162bb3052ba35e50acb35f4068a79f94b371c48a5b1304aacb35700d2a46a",
     "139660c492e1e1666e9572a71f2959bf55681d475f9718e32d8288542454cedc",
     "6cd72cab169eed1862d11119cb98f0cf9df3d4e92fe0cd71a1131c5cc05b82d9", "147e91831ff07928d68f9acfcd0050fa",
     kPassword127, "owner", "0e210b5dc5dc682ecfe23ef8745ec453a76fd6763c540cd76ed94592aa6935aa"},
};

// The encryption dictionary as qpdf wrote it.
inline Dictionary encrypt_dictionary(const QpdfFixture& f) {
  Dictionary d;
  // Crypt filters are present only in the rows with a cipher name; the r2 and r3 rows rely on /V
  // and /Length alone.
  if (*f.cfm) {
    Dictionary std_cf;
    std_cf.set("AuthEvent", Object::name("DocOpen"));
    std_cf.set("CFM", Object::name(f.cfm));
    // Bytes here, unlike the /Length in bits further down: 32 for a 256-bit key and 16 for a
    // 128-bit key.
    std_cf.set("Length", f.v == 5 ? 32 : 16);
    Dictionary cf;
    cf.set("StdCF", Object::dictionary(std_cf));
    d.set("CF", Object::dictionary(cf));
    // Both names must match the key set in /CF, as they select the filter for streams and strings
    // by that name.
    d.set("StmF", Object::name("StdCF"));
    d.set("StrF", Object::name("StdCF"));
  }
  // Left out when metadata is encrypted, since a missing entry already means true.
  if (f.clear_metadata) d.set("EncryptMetadata", Object::boolean(false));
  d.set("Filter", Object::name("Standard"));
  d.set("Length", f.length);
  d.set("O", hex_string(f.o));
  d.set("P", f.p);
  d.set("R", f.r);
  d.set("U", hex_string(f.u));
  d.set("V", f.v);
  // The entry is omitted rather than set to an empty string, so dictionaries of older revisions
  // have no trace of the revision 6 keys.
  if (*f.oe) d.set("OE", hex_string(f.oe));
  if (*f.ue) d.set("UE", hex_string(f.ue));
  if (*f.perms) d.set("Perms", hex_string(f.perms));
  return d;
}

// Finds a row by the text of its name. The reference points into the table itself, so it stays
// valid for the whole run.
inline const QpdfFixture& fixture(std::string_view name) {
  for (const auto& f : kQpdfFixtures) {
    if (name == f.name) return f;
  }
  // A misspelled name ends the test program at once instead of testing with some other row.
  std::abort();
}

}  // namespace vl::murrelet::test
