// AES in CBC mode for encrypted strings and streams, the AES-256 file key
// wrapping and the revision 6 password hash. The caller chooses the key,
// supplies the IV and decides about padding; nothing here draws random
// numbers, so the same inputs always give the same bytes.
// Thread-safety: the free functions are pure; a Cipher belongs to one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/bytes.hpp"

struct evp_cipher_ctx_st;

namespace vl::crypt::aes_cbc {

inline constexpr std::size_t kBlockSize = 16;

using Iv = std::span<const std::uint8_t, kBlockSize>;

// The AES block transform for one key. A key of 32 bytes or more selects
// AES-256 with its first 32 bytes; anything shorter selects AES-128 with its
// first 16 bytes, a key under 16 bytes being filled up with zero bytes.
class Cipher {
 public:
  explicit Cipher(base::ByteSpan key);
  ~Cipher();
  Cipher(Cipher&&) noexcept;
  Cipher& operator=(Cipher&&) noexcept;
  Cipher(const Cipher&) = delete;
  Cipher& operator=(const Cipher&) = delete;

  bool is_aes256() const { return key_size_ == 32; }

  void encrypt_block(std::span<std::uint8_t, kBlockSize> block);
  // Decrypts each 16-byte block of blocks on its own (no chaining); its size
  // must be a multiple of 16.
  void decrypt_blocks(std::span<std::uint8_t> blocks);

 private:
  struct CtxFree {
    void operator()(evp_cipher_ctx_st* ctx) const;
  };
  using Ctx = std::unique_ptr<evp_cipher_ctx_st, CtxFree>;

  Ctx make_context(bool encrypt) const;

  std::array<std::uint8_t, 32> key_{};
  std::size_t key_size_ = 16;
  Ctx encrypt_ctx_;
  Ctx decrypt_ctx_;
};

// Decrypts the whole 16-byte blocks of data (a trailing part of 1 to 15 bytes
// is ignored). With strip_padding, valid PKCS#7 padding is removed; padding
// that is not valid stays in the output.
base::ByteVec decrypt(base::ByteSpan key, Iv iv, base::ByteSpan data, bool strip_padding);

// Encrypts data, without the IV in front. With pad, 1 to 16 bytes of PKCS#7
// padding are added; without it, zero bytes fill the last block.
base::ByteVec encrypt(base::ByteSpan key, Iv iv, base::ByteSpan data, bool pad);

}  // namespace vl::crypt::aes_cbc
