/*
 * Runs AES in CBC mode by doing the chaining here and leaving single-block encryption and
 * decryption to OpenSSL's ECB ciphers. encrypt and decrypt each build a Cipher for one key and
 * pass it a private copy of the data, which is transformed in place. Cipher creates an OpenSSL
 * context for a direction on its first use and keeps it for later blocks. A failed or short
 * OpenSSL call ends the process, so callers get no error to handle.
 */
#include "crypt/aes_cbc.hpp"

#include <algorithm>
#include <cstdlib>

#include "system_calls.hpp"

namespace vl::crypt::aes_cbc {
namespace {

// OpenSSL reports failure here only when it cannot allocate; there is no
// sound way to go on with a cipher that was not set up.
void require(bool ok) {
  if (!ok) std::abort();
}

void xor_block(std::uint8_t* dst, const std::uint8_t* src) {
  for (std::size_t i = 0; i < kBlockSize; ++i) dst[i] ^= src[i];
}

}  // namespace

void Cipher::CtxFree::operator()(evp_cipher_ctx_st* ctx) const { detail::libcrypto().EVP_CIPHER_CTX_free(ctx); }

Cipher::Cipher(base::ByteSpan key) {
  // The key length picks the cipher: 32 bytes or more give AES-256 with the first 32, anything
  // shorter gives AES-128 with at most the first 16.
  key_size_ = key.size() >= 32 ? 32 : 16;
  std::copy_n(key.begin(), std::min(key.size(), key_size_), key_.begin());
}

Cipher::~Cipher() = default;
Cipher::Cipher(Cipher&&) noexcept = default;
Cipher& Cipher::operator=(Cipher&&) noexcept = default;

Cipher::Ctx Cipher::make_context(bool encrypt) const {
  const detail::Libcrypto& c = detail::libcrypto();
  Ctx ctx(c.EVP_CIPHER_CTX_new());
  require(ctx != nullptr);
  const EVP_CIPHER* type = is_aes256() ? c.EVP_aes_256_ecb() : c.EVP_aes_128_ecb();
  require(c.EVP_CipherInit_ex(ctx.get(), type, nullptr, key_.data(), nullptr, encrypt ? 1 : 0) == 1);
  // Without this OpenSSL would hold back the last block on decryption, and the written count
  // checked in decrypt_blocks would fall short.
  require(c.EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1);
  return ctx;
}

void Cipher::encrypt_block(std::span<std::uint8_t, kBlockSize> block) {
  if (!encrypt_ctx_) encrypt_ctx_ = make_context(true);
  int written = 0;
  require(detail::libcrypto().EVP_CipherUpdate(encrypt_ctx_.get(), block.data(), &written, block.data(),
                                               static_cast<int>(kBlockSize)) == 1 &&
          written == static_cast<int>(kBlockSize));
}

// The length must be a multiple of 16, since OpenSSL would keep a partial block back and the count
// check would abort. kSlice is itself a multiple of 16, so no slice splits a block.
void Cipher::decrypt_blocks(std::span<std::uint8_t> blocks) {
  if (!decrypt_ctx_) decrypt_ctx_ = make_context(false);
  // Bounded slices keep each call within OpenSSL's int length.
  constexpr std::size_t kSlice = std::size_t{1} << 24;
  const detail::Libcrypto& c = detail::libcrypto();
  for (std::size_t at = 0; at < blocks.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, blocks.size() - at);
    int written = 0;
    require(c.EVP_CipherUpdate(decrypt_ctx_.get(), blocks.data() + at, &written, blocks.data() + at,
                               static_cast<int>(n)) == 1 &&
            written == static_cast<int>(n));
  }
}

// Bytes after the last whole block are ignored: 35 bytes of data give 32 bytes of output before
// any padding is stripped.
base::ByteVec decrypt(base::ByteSpan key, Iv iv, base::ByteSpan data, bool strip_padding) {
  Cipher cipher(key);
  const std::size_t whole = data.size() / kBlockSize * kBlockSize;
  base::ByteVec out(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(whole));
  cipher.decrypt_blocks(out);
  // Undo the chaining back to front: each block is XORed with the ciphertext
  // block before it, the first with the IV.
  for (std::size_t at = 0; at < whole; at += kBlockSize) {
    xor_block(out.data() + at, at == 0 ? iv.data() : data.data() + at - kBlockSize);
  }

  if (strip_padding && !out.empty()) {
    const std::size_t n = out.back();
    // Padding is n bytes that each hold n, from 1 to 16. If the tail does not fit that, the output
    // is returned whole and no error is reported.
    const bool valid =
        n >= 1 && n <= kBlockSize && n <= out.size() &&
        std::all_of(out.end() - static_cast<std::ptrdiff_t>(n), out.end(), [n](std::uint8_t b) { return b == n; });
    if (valid) out.resize(out.size() - n);
  }
  return out;
}

base::ByteVec encrypt(base::ByteSpan key, Iv iv, base::ByteSpan data, bool pad) {
  Cipher cipher(key);
  base::ByteVec out(data.begin(), data.end());
  const std::size_t rest = data.size() % kBlockSize;
  if (pad) {
    // Padding is added even to full blocks, so that decrypt can tell it from data: 35 bytes get 13
    // bytes of value 13, and 32 bytes get 16 of value 16.
    const std::size_t count = kBlockSize - rest;
    out.insert(out.end(), count, static_cast<std::uint8_t>(count));
  } else if (rest != 0) {
    out.insert(out.end(), kBlockSize - rest, 0);
  }

  // previous points into out, which must therefore not grow during the loop.
  const std::uint8_t* previous = iv.data();
  for (std::size_t at = 0; at < out.size(); at += kBlockSize) {
    std::uint8_t* block = out.data() + at;
    xor_block(block, previous);
    cipher.encrypt_block(std::span<std::uint8_t, kBlockSize>(block, kBlockSize));
    previous = block;
  }
  return out;
}

}  // namespace vl::crypt::aes_cbc
