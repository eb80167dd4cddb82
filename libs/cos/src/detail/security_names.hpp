// PDF names of the /Encrypt dictionary and of the values that encryption
// spares, spelled once.
#pragma once

#include <string_view>

#include "detail/document_names.hpp"

namespace vl::cos::detail::security_names {

using cos::names::kCrypt;
using names::kDecodeParms;
using names::kEncrypt;
using names::kFilter;
using names::kId;
using names::kLength;
using names::kType;
using names::kXRef;

// Values of a crypt filter's method entry, spelled without the slash like a decoded name; PDF
// names are case-sensitive, so the capitals matter.
inline constexpr std::string_view kAesV2 = "AESV2";
inline constexpr std::string_view kAesV3 = "AESV3";
inline constexpr std::string_view kAuthEvent = "AuthEvent";
// Offset and length pairs that a signature's digest covers; the gap between them normally holds
// the signature's own /Contents, so encrypting that string would break verification.
inline constexpr std::string_view kByteRange = "ByteRange";
inline constexpr std::string_view kCf = "CF";
inline constexpr std::string_view kCfm = "CFM";
inline constexpr std::string_view kContents = "Contents";
inline constexpr std::string_view kCryptFilter = "CryptFilter";
inline constexpr std::string_view kDocOpen = "DocOpen";
inline constexpr std::string_view kDocTimeStamp = "DocTimeStamp";
// Names the crypt filter for embedded files; the standard falls back to the /StmF filter when it
// is absent.
inline constexpr std::string_view kEff = "EFF";
inline constexpr std::string_view kEmbeddedFile = "EmbeddedFile";
// A Boolean key that counts as true when absent, unlike kMetadata below, which is a stream's /Type
// value.
inline constexpr std::string_view kEncryptMetadata = "EncryptMetadata";
inline constexpr std::string_view kMetadata = "Metadata";
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kO = "O";
inline constexpr std::string_view kOe = "OE";
inline constexpr std::string_view kP = "P";
inline constexpr std::string_view kPerms = "Perms";
inline constexpr std::string_view kR = "R";
inline constexpr std::string_view kSig = "Sig";
inline constexpr std::string_view kStandard = "Standard";
// The customary filter name, not a reserved one: /StmF and /StrF select filters by whatever name
// the file gives them.
inline constexpr std::string_view kStdCf = "StdCF";
inline constexpr std::string_view kStmF = "StmF";
inline constexpr std::string_view kStrF = "StrF";
inline constexpr std::string_view kU = "U";
inline constexpr std::string_view kUe = "UE";
inline constexpr std::string_view kV = "V";
inline constexpr std::string_view kV2 = "V2";

}  // namespace vl::cos::detail::security_names
