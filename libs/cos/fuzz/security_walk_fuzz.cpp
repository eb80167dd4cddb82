// Encrypts and decrypts arbitrary indirect objects with each kind of
// handler: encrypting then decrypting must give the object back (strings
// marked hex, signature contents spared), and decrypting bytes that were
// never encrypted must not fail. Objects are compared as the bytes the
// writer makes of them: a NaN real is unequal to itself as an object, yet
// it is the same value in the file.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "cos/indirect_object.hpp"
#include "cos/names.hpp"
#include "cos/security.hpp"
#include "cos/writer.hpp"

namespace vl::cos {

namespace {

cos::Object marked_hex(const cos::Object& object);

// Ciphertext is always written in hex form; the round trip keeps that mark,
// except on a signature dictionary's direct /Contents string, which the walk
// leaves as it is (stream dictionaries are never taken for signatures).
cos::Dictionary marked_hex(const cos::Dictionary& in, bool spare_signature) {
  const bool signature = spare_signature && cos::security::is_signature_dictionary(in);
  cos::Dictionary out = in;
  out.for_each_mut([&](const base::ByteVec& key, cos::Object& value) {
    if (signature && base::as_chars(key) == cos::names::kContents && value.as_string() != nullptr) return;
    value = marked_hex(value);
  });
  return out;
}

cos::Object marked_hex(const cos::Object& object) {
  switch (object.kind()) {
    case cos::Object::Kind::String: return cos::Object(cos::PdfString{object.as_string()->bytes, true});
    case cos::Object::Kind::Array: {
      cos::Object::Array out;
      for (const cos::Object& element : *object.as_array()) out.push_back(marked_hex(element));
      return cos::Object(std::move(out));
    }
    case cos::Object::Kind::Dictionary: return cos::Object(marked_hex(*object.as_dict(), true));
    case cos::Object::Kind::Stream:
      return cos::Object(cos::Stream(marked_hex(object.as_stream()->dict, false), object.as_stream()->data));
    default: return object;
  }
}

crypt::SecurityHandler make_handler(crypt::EncryptionMethod method, bool encrypt_metadata) {
  crypt::SecurityOptions options;
  options.user_password = "user";
  options.owner_password = "owner";
  options.method = method;
  options.encrypt_metadata = encrypt_metadata;
  return crypt::SecurityHandler::create(options, base::ByteVec(16, 0xA5));
}

const crypt::SecurityHandler& handler(std::uint8_t selector) {
  using crypt::EncryptionMethod;
  // Made once: an AES-256 handler costs several hash rounds.
  static const std::array<crypt::SecurityHandler, 5> handlers = {
      make_handler(EncryptionMethod::Rc4Key40, true), make_handler(EncryptionMethod::Rc4Key128, true),
      make_handler(EncryptionMethod::Aes128, true), make_handler(EncryptionMethod::Aes256, true),
      make_handler(EncryptionMethod::Aes128, false)};
  return handlers[selector % handlers.size()];
}

base::ByteVec written(const cos::Object& object) {
  base::ByteVec out;
  cos::writer::write_object(object, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const crypt::SecurityHandler& h = handler(data[0]);
  auto parsed = cos::parse_indirect_object_copied(base::ByteSpan(data + 1, size - 1), 0, nullptr);
  if (!parsed) return 0;
  const auto [number, generation] = parsed->id;
  (void)cos::security::crypt_object(h, parsed->object, number, generation, crypt::Direction::Decrypt);
  const cos::Object encrypted =
      cos::security::crypt_object(h, parsed->object, number, generation, crypt::Direction::Encrypt);
  const cos::Object back = cos::security::crypt_object(h, encrypted, number, generation, crypt::Direction::Decrypt);
  if (written(back) != written(marked_hex(parsed->object))) std::abort();
  return 0;
}

}  // namespace vl::cos
