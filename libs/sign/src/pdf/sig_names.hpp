// The names of signature dictionaries that the file layer's list does not
// hold (several are not identifiers: Adobe.PPKLite, 1.2).
#pragma once

#include <string_view>

namespace vl::sign::pdf::sig {

// PDF names are case-sensitive, so the spelling must stay exact to the letter.
inline constexpr std::string_view kAdobePpkLite = "Adobe.PPKLite";
inline constexpr std::string_view kApp = "App";
inline constexpr std::string_view kCert = "Cert";
inline constexpr std::string_view kCerts = "Certs";
inline constexpr std::string_view kContactInfo = "ContactInfo";
inline constexpr std::string_view kCrl = "CRL";
// Differs from kCrl by one letter; read_security_store looks up the plural key in /DSS, as it does
// with kOcsps.
inline constexpr std::string_view kCrls = "CRLs";
// Serves in two places when certifying: as the transform method in the signature's reference, and
// as the key in the catalog's /Perms that refers to the signature.
inline constexpr std::string_view kDocMdp = "DocMDP";
inline constexpr std::string_view kDss = "DSS";
inline constexpr std::string_view kEtsiCadesDetached = "ETSI.CAdES.detached";
inline constexpr std::string_view kLocation = "Location";
inline constexpr std::string_view kOcsp = "OCSP";
inline constexpr std::string_view kOcsps = "OCSPs";
inline constexpr std::string_view kPropBuild = "Prop_Build";
inline constexpr std::string_view kReason = "Reason";
inline constexpr std::string_view kReference = "Reference";
inline constexpr std::string_view kSigFlags = "SigFlags";
inline constexpr std::string_view kSigRef = "SigRef";
inline constexpr std::string_view kSubFilter = "SubFilter";
inline constexpr std::string_view kTransformMethod = "TransformMethod";
inline constexpr std::string_view kTransformParams = "TransformParams";
inline constexpr std::string_view kVellarin = "Vellarin";
// Stored as a name and not as a number, under /V of the transform parameters.
inline constexpr std::string_view kVersion12 = "1.2";
inline constexpr std::string_view kVri = "VRI";

}  // namespace vl::sign::pdf::sig
