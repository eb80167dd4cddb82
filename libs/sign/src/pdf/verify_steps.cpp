#include "pdf/verify_steps.hpp"

#include <algorithm>
#include <limits>

#include "cos/names.hpp"
#include "pdf/entries.hpp"
#include "sign/chain.hpp"
#include "sign/cms.hpp"

namespace vl::sign::pdf::detail {
namespace {

std::uint64_t to_u64(double v) {
  if (!(v > 0)) return 0;
  if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(v);
}

bool only_padding(base::ByteSpan tail) {
  return std::all_of(tail.begin(), tail.end(), [](std::uint8_t c) {
    return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
  });
}

}  // namespace

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::uint64_t signed_revision_number(const std::optional<cos::Document>& signed_version) {
  return signed_version ? std::max<std::uint64_t>(signed_version->revision_ends().size(), 1) : 1;
}

std::optional<SignedRange> read_signed_range(const cos::Document& document, const cos::Dictionary& dict,
                                             base::ByteSpan file, std::string_view noun, SignatureInfo& r) {
  const std::string the = "The " + std::string(noun);
  const auto numbers = number_array(document, dict, cos::names::kByteRange);
  if (!numbers || numbers->size() != 4 ||
      std::any_of(numbers->begin(), numbers->end(), [](double v) { return v < 0; })) {
    r.fail(the + " has no valid byte range.");
    return std::nullopt;
  }
  const std::uint64_t a = to_u64((*numbers)[0]), b = to_u64((*numbers)[1]), c = to_u64((*numbers)[2]),
                      d = to_u64((*numbers)[3]);
  if (a != 0 || c < b || c + d < c || c + d > file.size() || c - b < 2) {
    r.fail(the + "'s byte range does not match the file.");
    return std::nullopt;
  }
  r.signed_length = c + d;
  if (file[b] != '<' || file[c - 1] != '>') {
    r.fail(the + "'s byte range does not exclude exactly its contents.");
    return std::nullopt;
  }
  auto contents = decode_hex_contents(file.subspan(b + 1, c - b - 2));
  if (!contents) {
    r.fail(the + " contents are not hexadecimal.");
    return std::nullopt;
  }
  return SignedRange{b, c, c + d, std::move(*contents)};
}

std::string changes_message(const Modification& m, std::string_view noun) {
  const std::string since = " since this " + std::string(noun) + " was applied";
  const std::string list = m.changes.empty() ? "" : " (" + joined(m.changes) + ")";
  switch (m.kind) {
    case Modification::Kind::Unchanged: return "This document has not been modified" + since + ".";
    case Modification::Kind::NotPermitted:
      return "The document has been altered" + since + " in ways it does not permit" + list + ".";
    case Modification::Kind::Permitted: break;
  }
  if (m.changes.empty()) return "The file has grown" + since + ", but the bytes after the signed part change nothing.";
  return "The document has been modified" + since + ", but the changes are permitted" + list + ".";
}

bool report_changes(const cos::Document& document, const cos::Document* signed_version, base::ByteSpan file,
                    std::string_view noun, SignatureInfo& r) {
  if (r.signed_length < file.size() && !only_padding(file.subspan(r.signed_length))) {
    std::optional<int> level;
    if (r.docmdp_permission) level = *r.docmdp_permission;
    r.modification = analyze_changes(document, signed_version, level);
  }
  r.messages.push_back(changes_message(r.modification, noun));
  if (r.modification.kind != Modification::Kind::NotPermitted) return false;
  r.status = SignatureStatus::Invalid;
  return true;
}

AuthorityCheck check_authority(const timestamp::TokenInfo& token, const std::vector<x509::Certificate>& trusted) {
  AuthorityCheck out;
  out.certificate = cms::signer_certificate_of(token.token);
  if (!out.certificate) return out;
  const x509::Certificate& tsa = *out.certificate;
  out.in_time = tsa.valid_at(token.generation_time);
  const auto& eku = tsa.extended_key_usage;
  out.stamping_use = eku && std::find(eku->begin(), eku->end(), timestamp::kTimeStampingPurpose) != eku->end();
  std::vector<x509::Certificate> pool = cms::certificates_of(token.token);
  pool.insert(pool.end(), trusted.begin(), trusted.end());
  for (const x509::Certificate* c : x509::build_chain_quietly(tsa, pool, token.generation_time))
    out.trusted = out.trusted || is_trusted_certificate(trusted, *c);
  return out;
}

}  // namespace vl::sign::pdf::detail
