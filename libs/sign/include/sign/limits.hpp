// Bounds on hostile input: a form's field tree, BER nesting, certificate
// chains, RSA keys, PKCS #12 key derivation, time-stamp tokens and
// revocation data, alone and as a document's security store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::sign {

// Real forms nest a handful of levels; deeper trees are cycles or attacks.
inline constexpr std::size_t kMaxFieldDepth = 64;
// Far above any real form; bounds the work a crafted /Kids array can cause.
inline constexpr std::size_t kMaxFieldNodes = 100'000;

// Each nested indefinite length is a frame of recursion; real BER from
// CMS and PKCS #12 writers nests a few.
inline constexpr unsigned kMaxIndefiniteDepth = 48;
// The same for segmented OCTET STRINGs, which real writers nest once.
inline constexpr unsigned kMaxSegmentDepth = 16;
// Real chains are three or four long; a longer one is a loop or an attack.
inline constexpr std::size_t kMaxChainLength = 10;
// Larger moduli make the public-key operation arbitrarily slow, and no
// signer uses them.
inline constexpr std::size_t kMaxRsaModulusBits = 8192;
// A file asking for 4,294,967,295 iterations would hold a load for hours;
// real files use 2,048 to about 600,000.
inline constexpr std::uint32_t kMaxPkcs12Iterations = 10'000'000;

// Real tokens are a few KiB with their certificates; a response adds
// little more. The bounds keep a hostile one from holding memory and time.
inline constexpr std::size_t kMaxTokenBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kMaxResponseBytes = 4 * 1024 * 1024;
// The CRLs of large authorities reach a few hundred KiB.
inline constexpr std::size_t kMaxCrlBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kMaxOcspBytes = 2 * 1024 * 1024;
// A document's security store holds an item or a few per signer and
// authority; each is bounded above, but their number is not, so the CRLs
// and the OCSP responses are each read up to this many.
inline constexpr std::size_t kMaxStoreItems = 10'000;
// And all the store's items together up to this many decoded bytes: tens of
// the largest CRLs, while a few KiB compressed inflate to each 2 MiB.
inline constexpr std::size_t kMaxStoreBytes = 64 * 1024 * 1024;

}  // namespace vl::sign
