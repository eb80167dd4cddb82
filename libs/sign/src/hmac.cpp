#include "hmac.hpp"

#include <openssl/crypto.h>

namespace vl::sign::detail {

Hmac::Hmac(HashAlgorithm hash)
    : md_(EVP_MD_fetch(nullptr, EVP_MD_get0_name(evp_md(hash)), nullptr)),
      inner_(EVP_MD_CTX_new()),
      outer_(EVP_MD_CTX_new()),
      work_(EVP_MD_CTX_new()) {
  if (md_) {
    block_ = static_cast<std::size_t>(EVP_MD_get_block_size(md_.get()));
    size_ = static_cast<std::size_t>(EVP_MD_get_size(md_.get()));
  }
}

bool Hmac::set_key(base::ByteSpan key) {
  if (!md_ || !inner_ || !outer_ || !work_) return false;
  base::ByteVec k(key.begin(), key.end());
  if (k.size() > block_) {
    k.resize(size_);
    if (EVP_Digest(key.data(), key.size(), k.data(), nullptr, md_.get(), nullptr) != 1) return false;
  }
  k.resize(block_, 0);
  base::ByteVec ipad(block_), opad(block_);
  for (std::size_t i = 0; i < block_; ++i) {
    ipad[i] = k[i] ^ 0x36;
    opad[i] = k[i] ^ 0x5C;
  }
  const bool ok = EVP_DigestInit_ex(inner_.get(), md_.get(), nullptr) == 1 &&
                  EVP_DigestUpdate(inner_.get(), ipad.data(), block_) == 1 &&
                  EVP_DigestInit_ex(outer_.get(), md_.get(), nullptr) == 1 &&
                  EVP_DigestUpdate(outer_.get(), opad.data(), block_) == 1;
  OPENSSL_cleanse(k.data(), k.size());
  OPENSSL_cleanse(ipad.data(), ipad.size());
  OPENSSL_cleanse(opad.data(), opad.size());
  return ok;
}

bool Hmac::mac(std::initializer_list<base::ByteSpan> parts, base::ByteVec& out) {
  out.resize(size_);
  unsigned int len = 0;
  bool ok = EVP_MD_CTX_copy_ex(work_.get(), inner_.get()) == 1;
  for (auto p : parts) ok = ok && EVP_DigestUpdate(work_.get(), p.data(), p.size()) == 1;
  return ok && EVP_DigestFinal_ex(work_.get(), out.data(), &len) == 1 &&
         EVP_MD_CTX_copy_ex(work_.get(), outer_.get()) == 1 && EVP_DigestUpdate(work_.get(), out.data(), size_) == 1 &&
         EVP_DigestFinal_ex(work_.get(), out.data(), &len) == 1;
}

}  // namespace vl::sign::detail
