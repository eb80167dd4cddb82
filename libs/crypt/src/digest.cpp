#include "crypt/digest.hpp"

#include <cstdlib>
#include <memory>

#include "system_calls.hpp"

namespace vl::crypt {
namespace {

// MD5 and SHA-256 are answered by md5() and sha256() and never asked for
// here.
const EVP_MD* algorithm(const detail::Libcrypto& c, DigestKind kind) {
  return kind == DigestKind::Sha384 ? c.EVP_sha384() : c.EVP_sha512();
}

struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { detail::libcrypto().EVP_MD_CTX_free(ctx); }
};

}  // namespace

base::ByteVec digest(DigestKind kind, std::initializer_list<base::ByteSpan> parts) {
  if (kind == DigestKind::Md5) return md5(parts);
  if (kind == DigestKind::Sha256) return sha256(parts);
  const detail::Libcrypto& c = detail::libcrypto();
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(c.EVP_MD_CTX_new());
  // OpenSSL fails here only when it cannot allocate; a digest cannot be
  // skipped without giving wrong keys, so that ends the process.
  bool ok = ctx != nullptr && c.EVP_DigestInit_ex(ctx.get(), algorithm(c, kind), nullptr) == 1;
  for (const auto& part : parts) {
    ok = ok && c.EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
  }
  base::ByteVec out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  ok = ok && c.EVP_DigestFinal_ex(ctx.get(), out.data(), &size) == 1;
  if (!ok) std::abort();
  out.resize(size);
  return out;
}

}  // namespace vl::crypt
