// Password-based encryption of PKCS #12 files: the two password forms,
// the RFC 7292 key derivation, HMAC, PBKDF2 and decryption under PBES2 or
// the PKCS #12 PBE schemes.
#include <openssl/crypto.h>
#include <openssl/hmac.h>

#include <cstdlib>

#include "base/utf8.hpp"
#include "hmac.hpp"
#include "ossl.hpp"
#include "pkcs12/iterations.hpp"
#include "pkcs12/mac_hashes.hpp"
#include "pkcs12/rc2.hpp"
#include "sign/pkcs12.hpp"

namespace vl::sign::pkcs12 {
namespace {

std::string with_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

void fill_blocks(base::ByteSpan in, std::size_t v, base::ByteVec& out) {
  if (in.empty()) return;
  const std::size_t len = (in.size() + v - 1) / v * v;
  for (std::size_t i = 0; i < len; ++i) out.push_back(in[i % in.size()]);
}

Result<base::ByteVec> decrypt_pbes2(const der::Element& params, std::string_view password, base::ByteSpan data,
                                    const Limits& limits) {
  VL_TRY(const auto parts, params.children());
  if (parts.size() != 2) return base::err(error("PBES2 parameters"));
  VL_TRY(const auto kdf, parts[0].children());
  std::string kdf_oid;
  if (!kdf.empty()) {
    VL_TRY(kdf_oid, kdf[0].oid_text());
  }
  if (kdf_oid != "1.2.840.113549.1.5.12")
    return base::err(Error::unsupported("PBES2 key derivation other than PBKDF2"));
  if (kdf.size() < 2) return base::err(error("PBKDF2 parameters"));
  VL_TRY(const auto pbkdf2_params, kdf[1].children());
  if (pbkdf2_params.empty()) return base::err(error("salt"));
  VL_TRY(const der::Octets salt, pbkdf2_params[0].octet_string("salt"));
  if (pbkdf2_params.size() < 2) return base::err(error("iterations"));
  VL_TRY(const std::uint32_t iterations, detail::iterations_of(pbkdf2_params[1], limits));
  HashAlgorithm prf = HashAlgorithm::Sha1;
  for (std::size_t i = 2; i < pbkdf2_params.size(); ++i) {
    if (pbkdf2_params[i].tag != der::tag::kSequence) continue;
    auto prf_parts = pbkdf2_params[i].children();
    if (!prf_parts.ok() || prf_parts->empty()) break;
    auto oid = (*prf_parts)[0].oid_text();
    if (!oid.ok()) break;
    if (*oid == "1.2.840.113549.2.7") {
      prf = HashAlgorithm::Sha1;
    } else if (*oid == "1.2.840.113549.2.9") {
      prf = HashAlgorithm::Sha256;
    } else if (*oid == "1.2.840.113549.2.10") {
      prf = HashAlgorithm::Sha384;
    } else if (*oid == "1.2.840.113549.2.11") {
      prf = HashAlgorithm::Sha512;
    } else {
      return base::err(Error::unsupported("PBKDF2 PRF " + *oid));
    }
    break;
  }
  VL_TRY(const auto scheme, parts[1].children());
  std::string cipher_oid = "?";
  if (!scheme.empty()) {
    VL_TRY(cipher_oid, scheme[0].oid_text());
  }
  Cipher cipher;
  if (cipher_oid == "2.16.840.1.101.3.4.1.2") {
    cipher.kind = Cipher::Kind::Aes128Cbc;
  } else if (cipher_oid == "2.16.840.1.101.3.4.1.22") {
    cipher.kind = Cipher::Kind::Aes192Cbc;
  } else if (cipher_oid == "2.16.840.1.101.3.4.1.42") {
    cipher.kind = Cipher::Kind::Aes256Cbc;
  } else if (cipher_oid == "1.2.840.113549.3.7") {
    cipher.kind = Cipher::Kind::TripleDesCbc;
  } else {
    return base::err(Error::unsupported("PBES2 cipher " + cipher_oid));
  }
  if (scheme.size() < 2) return base::err(error("IV"));
  VL_TRY(const der::Octets iv, scheme[1].octet_string("IV"));
  VL_TRY(base::ByteVec key, pbkdf2(prf, base::as_bytes(password), salt.bytes(), iterations, cipher.key_len()));
  auto plain = cbc_decrypt(cipher, key, iv.bytes(), data);
  libcrypto().OPENSSL_cleanse(key.data(), key.size());
  return plain;
}

Result<base::ByteVec> decrypt_pbe(const Cipher& cipher, std::size_t key_bytes, const der::Element& params,
                                  std::string_view password, base::ByteSpan data, const Limits& limits) {
  VL_TRY(const auto parts, params.children());
  if (parts.empty()) return base::err(error("salt"));
  VL_TRY(const der::Octets salt, parts[0].octet_string("salt"));
  if (parts.size() < 2) return base::err(error("iterations"));
  VL_TRY(const std::uint32_t iterations, detail::iterations_of(parts[1], limits));
  base::ByteVec pw = bmp_password(password);
  base::ByteVec key = derive_key(HashAlgorithm::Sha1, pw, salt.bytes(), 1, iterations, key_bytes);
  if (key.size() == 16 && cipher.kind == Cipher::Kind::TripleDesCbc)
    key.insert(key.end(), key.begin(), key.begin() + 8);
  const base::ByteVec iv = derive_key(HashAlgorithm::Sha1, pw, salt.bytes(), 2, iterations, 8);
  auto plain = cbc_decrypt(cipher, key, iv, data);
  libcrypto().OPENSSL_cleanse(key.data(), key.size());
  libcrypto().OPENSSL_cleanse(pw.data(), pw.size());
  return plain;
}

const EVP_CIPHER* evp_cipher(Cipher::Kind kind) {
  switch (kind) {
    case Cipher::Kind::Aes128Cbc: return libcrypto().EVP_aes_128_cbc();
    case Cipher::Kind::Aes192Cbc: return libcrypto().EVP_aes_192_cbc();
    case Cipher::Kind::Aes256Cbc: return libcrypto().EVP_aes_256_cbc();
    case Cipher::Kind::TripleDesCbc: return libcrypto().EVP_des_ede3_cbc();
    case Cipher::Kind::Rc2Cbc: return nullptr;
  }
  return nullptr;
}

Result<base::ByteVec> rc2_cbc_decrypt(const Cipher& cipher, base::ByteSpan key, base::ByteSpan iv,
                                      base::ByteSpan data) {
  if (key.empty() || key.size() > 128 || iv.size() != 8 || data.empty() || data.size() % 8 != 0 ||
      cipher.rc2_effective_bits == 0 || cipher.rc2_effective_bits > 1024)
    return base::err(Error(Error::BadPassword{}));
  const detail::Rc2 rc2(key, cipher.rc2_effective_bits);
  base::ByteVec out(data.size());
  std::uint8_t prev[8];
  std::copy(iv.begin(), iv.end(), prev);
  for (std::size_t at = 0; at < data.size(); at += 8) {
    rc2.decrypt_block(&data[at], &out[at]);
    for (int i = 0; i < 8; ++i) {
      out[at + i] ^= prev[i];
      prev[i] = data[at + i];
    }
  }
  const std::uint8_t pad = out.back();
  if (pad == 0 || pad > 8) return base::err(Error(Error::BadPassword{}));
  for (std::size_t i = out.size() - pad; i < out.size(); ++i)
    if (out[i] != pad) return base::err(Error(Error::BadPassword{}));
  out.resize(out.size() - pad);
  return out;
}

}  // namespace

namespace detail {

base::Status<Error> check_iterations(std::uint32_t count, const Limits& limits) {
  if (count > limits.max_iterations)
    return base::err(error("iteration count " + std::to_string(count) + " is above the limit of " +
                           with_thousands(limits.max_iterations)));
  return base::Unit{};
}

Result<std::uint32_t> iterations_of(const der::Element& e, const Limits& limits) {
  VL_TRY(const std::uint64_t wide, e.small_uint());
  const auto count = static_cast<std::uint32_t>(wide);
  VL_CHECK(check_iterations(count, limits));
  return count;
}

}  // namespace detail

Error error(std::string_view text) { return Error::malformed("PKCS #12: " + std::string(text)); }

std::size_t Cipher::key_len() const {
  switch (kind) {
    case Kind::Aes128Cbc: return 16;
    case Kind::Aes192Cbc: return 24;
    case Kind::Aes256Cbc: return 32;
    case Kind::TripleDesCbc: return 24;
    case Kind::Rc2Cbc: return rc2_effective_bits / 8;
  }
  return 0;
}

base::ByteVec bmp_password(std::string_view password) {
  base::ByteVec out;
  for (char32_t c : base::utf8::decode(password)) {
    const auto put = [&](std::uint16_t u) {
      out.push_back(static_cast<std::uint8_t>(u >> 8));
      out.push_back(static_cast<std::uint8_t>(u));
    };
    if (c >= 0x10000) {
      put(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      put(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<std::uint16_t>(c));
    }
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

base::ByteVec derive_key(HashAlgorithm hash, base::ByteSpan password, base::ByteSpan salt, std::uint8_t id,
                         std::uint32_t iterations, std::size_t length) {
  if (!detail::is_mac_hash(hash)) return {};
  const std::size_t v = hash == HashAlgorithm::Sha384 || hash == HashAlgorithm::Sha512 ? 128 : 64;
  const base::ByteVec d(v, id);
  base::ByteVec i;
  fill_blocks(salt, v, i);
  fill_blocks(password, v, i);
  base::ByteVec out;
  const std::uint32_t rounds = std::max<std::uint32_t>(iterations, 1);
  sign::detail::MdCtxPtr ctx(libcrypto().EVP_MD_CTX_new());
  // Fetched once: a digest named through EVP_sha256() and the like is
  // looked up again, under a lock, on every round.
  std::unique_ptr<EVP_MD, sign::detail::Deleter<&Libcrypto::EVP_MD_free>> md(
      libcrypto().EVP_MD_fetch(nullptr, libcrypto().EVP_MD_get0_name(sign::detail::evp_md(hash)), nullptr));
  while (out.size() < length) {
    base::ByteVec a = digest(hash, {d, i});
    unsigned int a_len = static_cast<unsigned int>(a.size());
    // One context for the whole chain: a fresh one per round costs more
    // than the hashing.
    for (std::uint32_t r = 1; r < rounds; ++r) {
      if (!ctx || !md || libcrypto().EVP_DigestInit_ex(ctx.get(), md.get(), nullptr) != 1 ||
          libcrypto().EVP_DigestUpdate(ctx.get(), a.data(), a.size()) != 1 ||
          libcrypto().EVP_DigestFinal_ex(ctx.get(), a.data(), &a_len) != 1)
        std::abort();
    }
    base::ByteVec b(v);
    for (std::size_t k = 0; k < v; ++k) b[k] = a[k % a.size()];
    for (std::size_t block = 0; block < i.size(); block += v) {
      unsigned carry = 1;
      for (std::size_t k = v; k-- > 0;) {
        const unsigned sum = i[block + k] + b[k] + carry;
        i[block + k] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
      }
    }
    out.insert(out.end(), a.begin(), a.end());
  }
  out.resize(length);
  return out;
}

Result<base::ByteVec> hmac(HashAlgorithm hash, base::ByteSpan key, base::ByteSpan data) {
  if (!detail::is_mac_hash(hash))
    return base::err(Error::unsupported(std::string(hash_name(hash)) + " in a PKCS #12 MAC"));
  base::ByteVec out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (!libcrypto().HMAC(sign::detail::evp_md(hash), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
                        out.data(), &len))
    return base::err(error("MAC key"));
  out.resize(len);
  return out;
}

Result<base::ByteVec> pbkdf2(HashAlgorithm hash, base::ByteSpan password, base::ByteSpan salt, std::uint32_t iterations,
                             std::size_t length) {
  if (!detail::is_mac_hash(hash)) return base::err(Error::unsupported("PBKDF2 with " + std::string(hash_name(hash))));
  sign::detail::Hmac hmac(hash);
  bool ok = hmac.set_key(password);
  base::ByteVec u, t, out;
  for (std::uint32_t index = 1; ok && out.size() < length; ++index) {
    const std::uint8_t counter[4] = {static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
                                     static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    ok = ok && hmac.mac({salt, counter}, u);
    t = u;
    for (std::uint32_t round = 1; ok && round < iterations; ++round) {
      ok = hmac.mac({u}, u);
      for (std::size_t i = 0; i < t.size(); ++i) t[i] ^= u[i];
    }
    out.insert(out.end(), t.begin(), t.end());
  }
  libcrypto().OPENSSL_cleanse(t.data(), t.size());
  if (!ok) return base::err(Error::failed("PBKDF2 failed"));
  out.resize(length);
  return out;
}

Result<base::ByteVec> cbc_decrypt(const Cipher& cipher, base::ByteSpan key, base::ByteSpan iv,
                                  base::ByteSpan ciphertext) {
  if (cipher.kind == Cipher::Kind::Rc2Cbc) return rc2_cbc_decrypt(cipher, key, iv, ciphertext);
  const EVP_CIPHER* evp = evp_cipher(cipher.kind);
  const Error bad = Error::BadPassword{};
  if (static_cast<int>(key.size()) != libcrypto().EVP_CIPHER_get_key_length(evp) ||
      static_cast<int>(iv.size()) != libcrypto().EVP_CIPHER_get_iv_length(evp))
    return base::err(bad);
  sign::detail::CipherCtxPtr ctx(libcrypto().EVP_CIPHER_CTX_new());
  base::ByteVec out(ciphertext.size() + 32);
  int len = 0;
  int final_len = 0;
  const bool ok = ctx && libcrypto().EVP_DecryptInit_ex(ctx.get(), evp, nullptr, key.data(), iv.data()) == 1 &&
                  libcrypto().EVP_DecryptUpdate(ctx.get(), out.data(), &len, ciphertext.data(),
                                                static_cast<int>(ciphertext.size())) == 1 &&
                  libcrypto().EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &final_len) == 1;
  if (!ok) return base::err(bad);
  out.resize(static_cast<std::size_t>(len + final_len));
  return out;
}

Result<base::ByteVec> decrypt(const der::Element& algorithm, std::string_view password, base::ByteSpan ciphertext,
                              const Limits& limits) {
  VL_TRY(const auto parts, algorithm.children());
  if (parts.empty()) return base::err(error("algorithm"));
  VL_TRY(const std::string oid, parts[0].oid_text());
  if (parts.size() < 2) return base::err(error("algorithm parameters"));
  if (oid == "1.2.840.113549.1.5.13") return decrypt_pbes2(parts[1], password, ciphertext, limits);
  const Cipher des{Cipher::Kind::TripleDesCbc, 0};
  if (oid == "1.2.840.113549.1.12.1.3") return decrypt_pbe(des, 24, parts[1], password, ciphertext, limits);
  if (oid == "1.2.840.113549.1.12.1.4") return decrypt_pbe(des, 16, parts[1], password, ciphertext, limits);
  if (oid == "1.2.840.113549.1.12.1.5")
    return decrypt_pbe({Cipher::Kind::Rc2Cbc, 128}, 16, parts[1], password, ciphertext, limits);
  if (oid == "1.2.840.113549.1.12.1.6")
    return decrypt_pbe({Cipher::Kind::Rc2Cbc, 40}, 5, parts[1], password, ciphertext, limits);
  return base::err(Error::unsupported("PKCS #12 encryption " + oid));
}

}  // namespace vl::sign::pkcs12
