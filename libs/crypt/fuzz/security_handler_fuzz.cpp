// Opens arbitrary /Encrypt values with an arbitrary password and decrypts
// arbitrary data with the result. Input: one byte for /V, one for /R, one for
// the flags (bit 0 /EncryptMetadata, bits 1-2 the crypt filter method), then
// length-prefixed fields (one length byte each): /O, /U, /OE, /UE, the file
// identifier, the password and the data to decrypt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crypt/security_handler.hpp"

namespace vl::crypt {

namespace {

base::ByteVec take(const std::uint8_t*& data, std::size_t& size) {
  if (size == 0) return {};
  std::size_t n = *data++;
  --size;
  n = n < size ? n : size;
  base::ByteVec out(data, data + n);
  data += n;
  size -= n;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  crypt::EncryptionDictionary dict;
  dict.filter = "Standard";
  dict.v = data[0] % 6;
  dict.r = data[1] % 8;
  dict.length = dict.v >= 5 ? 256 : 8 * (data[1] >> 3);
  dict.encrypt_metadata = (data[2] & 1) != 0;
  dict.crypt_filters.push_back({"StdCF", static_cast<crypt::CryptMethod>((data[2] >> 1) & 3)});
  dict.stream_filter = "StdCF";
  dict.string_filter = "StdCF";
  dict.p = -4;
  data += 3;
  size -= 3;
  dict.o = take(data, size);
  dict.u = take(data, size);
  dict.oe = take(data, size);
  dict.ue = take(data, size);
  const base::ByteVec file_id = take(data, size);
  const base::ByteVec password = take(data, size);
  const base::ByteVec payload(data, data + size);

  auto opened = crypt::SecurityHandler::open(dict, file_id, std::string(password.begin(), password.end()));
  if (!opened.ok()) return 0;
  const auto& handler = opened.value();
  (void)handler.decrypt_string(1, 0, payload);
  const auto stream = handler.decrypt_stream(2, 0, payload, crypt::StreamFilter{});
  (void)handler.encrypt_stream(2, 0, stream, crypt::StreamFilter{});
  return 0;
}

}  // namespace vl::crypt
