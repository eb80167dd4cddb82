// The functions of OpenSSL's libcrypto that this library calls. Built with
// shared libraries (the default), libcrypto is opened the first time a key,
// digest or certificate needs it: opening a document verifies its
// signatures, and a document without any must not load and relocate
// libcrypto at start. Built with VL_STATIC_DEPS, it is linked and the
// addresses taken.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "base/system_library.hpp"

namespace vl::sign {

// clang-format off
#define VL_SIGN_LIBCRYPTO_CALLS(X) \
  X(BN_CTX_free) \
  X(BN_CTX_new) \
  X(BN_bin2bn) \
  X(BN_bn2bin) \
  X(BN_bn2binpad) \
  X(BN_bn2lebinpad) \
  X(BN_clear_free) \
  X(BN_cmp) \
  X(BN_is_negative) \
  X(BN_is_odd) \
  X(BN_is_zero) \
  X(BN_lebin2bn) \
  X(BN_mod_add) \
  X(BN_mod_exp) \
  X(BN_mod_inverse) \
  X(BN_mod_mul) \
  X(BN_new) \
  X(BN_nnmod) \
  X(BN_num_bits) \
  X(BN_priv_rand_range) \
  X(BN_rshift) \
  X(BN_sub) \
  X(CRYPTO_clear_free) \
  X(EC_GROUP_free) \
  X(EC_GROUP_get0_order) \
  X(EC_GROUP_get_curve) \
  X(EC_GROUP_new_by_curve_name) \
  X(EC_POINT_free) \
  X(EC_POINT_get_affine_coordinates) \
  X(EC_POINT_is_at_infinity) \
  X(EC_POINT_is_on_curve) \
  X(EC_POINT_mul) \
  X(EC_POINT_new) \
  X(EC_POINT_oct2point) \
  X(EC_POINT_point2oct) \
  X(EC_POINT_set_affine_coordinates) \
  X(ERR_clear_error) \
  X(ERR_get_error) \
  X(ERR_reason_error_string) \
  X(EVP_CIPHER_CTX_free) \
  X(EVP_CIPHER_CTX_new) \
  X(EVP_CIPHER_get_iv_length) \
  X(EVP_CIPHER_get_key_length) \
  X(EVP_DecryptFinal_ex) \
  X(EVP_DecryptInit_ex) \
  X(EVP_DecryptUpdate) \
  X(EVP_Digest) \
  X(EVP_DigestFinal_ex) \
  X(EVP_DigestInit_ex) \
  X(EVP_DigestUpdate) \
  X(EVP_DigestVerify) \
  X(EVP_DigestVerifyInit) \
  X(EVP_EncryptFinal_ex) \
  X(EVP_EncryptInit_ex) \
  X(EVP_EncryptUpdate) \
  X(EVP_MD_CTX_copy_ex) \
  X(EVP_MD_CTX_free) \
  X(EVP_MD_CTX_new) \
  X(EVP_MD_fetch) \
  X(EVP_MD_free) \
  X(EVP_MD_get0_name) \
  X(EVP_MD_get_block_size) \
  X(EVP_MD_get_size) \
  X(EVP_PKEY2PKCS8) \
  X(EVP_PKEY_CTX_free) \
  X(EVP_PKEY_CTX_new) \
  X(EVP_PKEY_CTX_set_rsa_padding) \
  X(EVP_PKEY_CTX_set_signature_md) \
  X(EVP_PKEY_Q_keygen) \
  X(EVP_PKEY_free) \
  X(EVP_PKEY_get_base_id) \
  X(EVP_PKEY_get_bits) \
  X(EVP_PKEY_new_raw_public_key) \
  X(EVP_PKEY_sign) \
  X(EVP_PKEY_sign_init) \
  X(EVP_aes_128_cbc) \
  X(EVP_aes_192_cbc) \
  X(EVP_aes_256_cbc) \
  X(EVP_des_ede3_cbc) \
  X(EVP_ripemd160) \
  X(EVP_sha1) \
  X(EVP_sha224) \
  X(EVP_sha256) \
  X(EVP_sha384) \
  X(EVP_sha3_224) \
  X(EVP_sha3_256) \
  X(EVP_sha3_384) \
  X(EVP_sha3_512) \
  X(EVP_sha512) \
  X(EVP_sha512_224) \
  X(EVP_sha512_256) \
  X(HMAC) \
  X(OPENSSL_cleanse) \
  X(PKCS8_PRIV_KEY_INFO_free) \
  X(d2i_AutoPrivateKey) \
  X(d2i_PrivateKey) \
  X(i2d_PKCS8_PRIV_KEY_INFO)
// clang-format on

struct Libcrypto {
  VL_SIGN_LIBCRYPTO_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// libcrypto's functions; the process ends when the system's library cannot
// be opened (base::require_system_calls).
const Libcrypto& libcrypto();

}  // namespace vl::sign
