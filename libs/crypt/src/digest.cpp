#include "crypt/digest.hpp"

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

namespace vl::crypt {
namespace {

const EVP_MD* algorithm(DigestKind kind) {
  switch (kind) {
    case DigestKind::Md5: return EVP_md5();
    case DigestKind::Sha256: return EVP_sha256();
    case DigestKind::Sha384: return EVP_sha384();
    case DigestKind::Sha512: return EVP_sha512();
  }
  return EVP_sha256();
}

struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

base::ByteVec digest(DigestKind kind, std::initializer_list<base::ByteSpan> parts) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // OpenSSL fails here only when it cannot allocate; a digest cannot be
  // skipped without giving wrong keys, so that ends the process.
  bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx.get(), algorithm(kind), nullptr) == 1;
  for (const auto& part : parts) {
    ok = ok && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
  }
  base::ByteVec out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  ok = ok && EVP_DigestFinal_ex(ctx.get(), out.data(), &size) == 1;
  if (!ok) std::abort();
  out.resize(size);
  return out;
}

}  // namespace vl::crypt
