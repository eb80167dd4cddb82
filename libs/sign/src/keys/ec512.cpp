/*
 * Verifies an ECDSA signature on brainpoolP512r1 over a digest the caller has already computed.
 * The key and signature are cut into fixed 64-byte big-endian numbers, and the key is shown to be
 * a point of the curve before verify_digest does the arithmetic. Keys and signatures of the wrong
 * form give Unusable; a well-formed signature that does not match gives Invalid.
 */
#include "sign/ec512.hpp"

#include "keys/curves.hpp"

namespace vl::sign::ec512 {

Verdict verify(base::ByteSpan key, base::ByteSpan digest, base::ByteSpan signature) {
  const detail::CurveInfo* info = detail::curve_by_kind(KeyAlgorithm::Kind::BrainpoolP512r1);
  detail::EcGroupPtr group = detail::group_of(*info);
  if (!group) return Verdict::Unusable;
  // 129 bytes are the 0x04 prefix and two 64-byte coordinates, 128 bytes are r and s. The fixed
  // subspans below rely on this check.
  if (key.size() != 129 || key[0] != 0x04 || signature.size() != 128) return Verdict::Unusable;
  detail::BnPtr p(libcrypto().BN_new()), x = detail::bn_from(key.subspan(1, 64)),
                                         y = detail::bn_from(key.subspan(65, 64));
  detail::BnCtxPtr ctx(libcrypto().BN_CTX_new());
  if (!p || !x || !y || !ctx || libcrypto().EC_GROUP_get_curve(group.get(), p.get(), nullptr, nullptr, ctx.get()) != 1)
    return Verdict::Unusable;
  // A coordinate of p or more would be a second encoding of a smaller one, so it is refused before
  // OpenSSL sees it.
  if (libcrypto().BN_cmp(x.get(), p.get()) >= 0 || libcrypto().BN_cmp(y.get(), p.get()) >= 0) return Verdict::Unusable;
  detail::EcPointPtr q(libcrypto().EC_POINT_new(group.get()));
  if (!q || libcrypto().EC_POINT_set_affine_coordinates(group.get(), q.get(), x.get(), y.get(), ctx.get()) != 1 ||
      libcrypto().EC_POINT_is_on_curve(group.get(), q.get(), ctx.get()) != 1)
    return Verdict::Unusable;
  detail::BnPtr r = detail::bn_from(signature.subspan(0, 64)), s = detail::bn_from(signature.subspan(64, 64));
  // The leftmost 512 bits of the digest.
  const base::ByteSpan e = digest.subspan(0, std::min<std::size_t>(digest.size(), 64));
  return detail::verify_digest(group.get(), q.get(), e, r.get(), s.get()) ? Verdict::Valid : Verdict::Invalid;
}

}  // namespace vl::sign::ec512
