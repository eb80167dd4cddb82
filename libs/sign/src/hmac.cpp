/*
 * Computes HMACs from two saved digest states, one started with the inner pad and one with the
 * outer. Setting a key builds both, and each message then runs on a scratch context copied from
 * them, so the key must be set first and stays usable for many messages.
 */
#include "hmac.hpp"

#include <openssl/crypto.h>

namespace vl::sign::detail {

Hmac::Hmac(HashAlgorithm hash)
    : md_(libcrypto().EVP_MD_fetch(nullptr, libcrypto().EVP_MD_get0_name(evp_md(hash)), nullptr)),
      inner_(libcrypto().EVP_MD_CTX_new()),
      outer_(libcrypto().EVP_MD_CTX_new()),
      work_(libcrypto().EVP_MD_CTX_new()) {
  // Without a digest both sizes stay 0, and set_key reports the failure.
  if (md_) {
    block_ = static_cast<std::size_t>(libcrypto().EVP_MD_get_block_size(md_.get()));
    size_ = static_cast<std::size_t>(libcrypto().EVP_MD_get_size(md_.get()));
  }
}

bool Hmac::set_key(base::ByteSpan key) {
  if (!md_ || !inner_ || !outer_ || !work_) return false;
  base::ByteVec k(key.begin(), key.end());
  // A key longer than a block is replaced by its digest, and the result is filled with zeros to
  // one block. With SHA-256, a 100-byte key becomes 32 digest bytes and 32 zeros.
  if (k.size() > block_) {
    k.resize(size_);
    if (libcrypto().EVP_Digest(key.data(), key.size(), k.data(), nullptr, md_.get(), nullptr) != 1) return false;
  }
  k.resize(block_, 0);
  base::ByteVec ipad(block_), opad(block_);
  for (std::size_t i = 0; i < block_; ++i) {
    ipad[i] = k[i] ^ 0x36;
    opad[i] = k[i] ^ 0x5C;
  }
  // The outcome is held in ok so that the wipes below also run when a digest call fails.
  const bool ok = libcrypto().EVP_DigestInit_ex(inner_.get(), md_.get(), nullptr) == 1 &&
                  libcrypto().EVP_DigestUpdate(inner_.get(), ipad.data(), block_) == 1 &&
                  libcrypto().EVP_DigestInit_ex(outer_.get(), md_.get(), nullptr) == 1 &&
                  libcrypto().EVP_DigestUpdate(outer_.get(), opad.data(), block_) == 1;
  libcrypto().OPENSSL_cleanse(k.data(), k.size());
  libcrypto().OPENSSL_cleanse(ipad.data(), ipad.size());
  libcrypto().OPENSSL_cleanse(opad.data(), opad.size());
  return ok;
}

bool Hmac::mac(std::initializer_list<base::ByteSpan> parts, base::ByteVec& out) {
  out.resize(size_);
  unsigned int len = 0;
  bool ok = libcrypto().EVP_MD_CTX_copy_ex(work_.get(), inner_.get()) == 1;
  for (auto p : parts) ok = ok && libcrypto().EVP_DigestUpdate(work_.get(), p.data(), p.size()) == 1;
  // out first holds the inner digest, which is fed to the outer state, and is then overwritten by
  // the MAC.
  return ok && libcrypto().EVP_DigestFinal_ex(work_.get(), out.data(), &len) == 1 &&
         libcrypto().EVP_MD_CTX_copy_ex(work_.get(), outer_.get()) == 1 &&
         libcrypto().EVP_DigestUpdate(work_.get(), out.data(), size_) == 1 &&
         libcrypto().EVP_DigestFinal_ex(work_.get(), out.data(), &len) == 1;
}

}  // namespace vl::sign::detail
