// A one-page file whose security protects only its embedded file: AES-256
// with strings and streams under Identity and the attachment under the StdCF
// filter it names itself, opened by kSealedPassword. A test that includes
// it links crypt and testkit.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "crypt/security_handler.hpp"
#include "testkit/hex.hpp"
#include "testkit/pdf_template.hpp"

namespace vl::testkit {

// Set as the user password below; the owner password is a different one.
inline constexpr std::string_view kSealedPassword = "attach";
// The plain text of object 6, which goes into the file only in encrypted form.
inline constexpr std::string_view kSealedContents = "the attached file's own bytes";

// A PDF hex string, so binary key material needs no escaping between the dictionary entries.
inline std::string sealed_hex(base::ByteSpan bytes) { return "<" + to_hex(bytes) + ">"; }

// One handler both encrypts the attachment and supplies the values of object 7, so the password
// that opens that dictionary also yields the attachment's key.
inline std::string sealed_attachment_pdf() {
  crypt::SecurityOptions options;
  options.seed.fill(7);
  options.user_password = std::string(kSealedPassword);
  options.owner_password = "owner";
  // All bits set but the lowest two, which PDF reserves as zero.
  options.permissions = 0xFFFFFFFC;
  const crypt::SecurityHandler handler = crypt::SecurityHandler::create(options, {});
  const crypt::EncryptionDictionary& d = handler.dictionary();
  // The object number, generation and filter name match object 6 and its /DecodeParms below.
  const base::ByteVec sealed =
      handler.encrypt_stream(6, 0, base::as_bytes(kSealedContents), crypt::StreamFilter::named("StdCF"));
  // Object 4 can use {{len}}, which gives 0000000045 here. Object 6 takes its length from
  // sealed.size(), because {{len}} leaves out a carriage return before the final line feed, and
  // encrypted data may end in one. /Size 8 covers objects 0 to 7, so a new object must raise it.
  std::string pdf = fill_pdf(
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(notes.txt) 5 0 R] >> >> >>\n"
      "endobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R\n"
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>\nendobj\n"
      "4 0 obj\n<< /Length {{len}} >>\nstream\nBT /F1 12 Tf 20 50 Td (Plain page text) Tj ET\nendstream\nendobj\n"
      "5 0 obj\n<< /Type /Filespec /F (notes.txt) /EF << /F 6 0 R >> >>\nendobj\n"
      "6 0 obj\n<< /Type /EmbeddedFile /Filter [/Crypt] /DecodeParms [<< /Name /StdCF >>] /Length " +
      std::to_string(sealed.size()) + " >>\nstream\n" + std::string(base::as_chars(sealed)) +
      "\nendstream\nendobj\n"
      "7 0 obj\n<< /Filter /Standard /V 5 /R 6 /Length 256 /P " +
      std::to_string(d.p) + " /O " + sealed_hex(d.o) + " /U " + sealed_hex(d.u) + " /OE " + sealed_hex(d.oe) + " /UE " +
      sealed_hex(d.ue) + " /Perms " + sealed_hex(d.perms) +
      " /CF << /StdCF << /CFM /AESV3 /AuthEvent /EFOpen /Length 32 >> >> /StmF /Identity /StrF /Identity"
      " /EFF /StdCF >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 8 /Root 1 0 R /Encrypt 7 0 R /ID [<00112233445566778899AABBCCDDEEFF> "
      "<00112233445566778899AABBCCDDEEFF>] >>\n{{startxref}}\n%%EOF\n");
  return pdf;
}

}  // namespace vl::testkit
