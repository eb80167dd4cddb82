// How a certificate is written out for people: its digests as hexadecimal
// byte pairs, its key usages by name and the sentence on its trust. The
// Signatures tab and the Certificate Viewer both show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "sign/x509.hpp"

namespace vl::desktop::certificates {

// Every byte as two upper-case hexadecimal digits, the pairs joined by
// single spaces ("0A FF"); empty for no bytes.
std::string hex_bytes(base::ByteSpan bytes);
std::string sha1_text(const sign::x509::Certificate& certificate);
std::string sha256_text(const sign::x509::Certificate& certificate);

// The names of the key-usage bits set, bit 0 first, joined by ", "; "None"
// when none of the nine named bits is set (bits 9 to 15 mean nothing).
std::string key_usage_names(std::uint16_t bits);

enum class Trust : std::uint8_t { Direct, ThroughChain, None };
// Direct: the list holds the certificate itself; through the chain: it
// holds another certificate of the chain.
Trust trust_of(const sign::x509::Certificate& certificate, const std::vector<sign::x509::Certificate>& chain,
               const std::vector<sign::x509::Certificate>& trusted);
// The English sentence the Trust tab shows.
std::string_view trust_sentence(Trust trust);

// The file name Export proposes: the display name made one safe file name,
// then ".cer".
std::string export_name(const sign::x509::Certificate& certificate);

}  // namespace vl::desktop::certificates
