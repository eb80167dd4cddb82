/*
 * Reads, builds and prints distinguished names. A Name carries its attributes for display and
 * lookup, and its full DER encoding, which chain building compares and certificate creation
 * writes; parse and build fill both together, and they must stay in step. read_subject pulls just
 * the subject out of certificate bytes without parsing the other fields.
 */
#include "base/utf8.hpp"
#include "sign/der_writer.hpp"
#include "sign/x509.hpp"

namespace vl::sign::x509 {
namespace {

struct AttributeKey {
  std::string_view oid;
  std::string_view key;
};

constexpr AttributeKey kAttributeKeys[] = {
    {"2.5.4.3", "CN"}, {"2.5.4.6", "C"},  {"2.5.4.10", "O"}, {"2.5.4.11", "OU"}, {"1.2.840.113549.1.9.1", "E"},
    {"2.5.4.7", "L"},  {"2.5.4.8", "ST"},
};

// An OID that is not in the table is returned itself, so the result may point into the argument
// and must not outlive it.
std::string_view key_of(std::string_view oid) {
  for (const auto& k : kAttributeKeys)
    if (k.oid == oid) return k.key;
  return oid;
}

// Gives each attribute a SET of its own.
base::ByteVec rdn(std::string_view oid, base::ByteVec value) {
  return der::encode_set_of({der::encode_sequence({der::encode_oid(oid), std::move(value)})});
}

}  // namespace

Result<Name> Name::parse(const der::Element& element) {
  VL_TRY(const der::Element seq, der::expect_tag(element, der::tag::kSequence, "Name"));
  VL_TRY(const auto rdns, seq.children());
  Name name;
  for (const der::Element& r : rdns) {
    VL_TRY(const auto attrs, r.children());
    for (const der::Element& a : attrs) {
      VL_TRY(const auto pair, a.children());
      if (pair.size() != 2) continue;
      VL_TRY(std::string oid, pair[0].oid_text());
      // A value that cannot be read as text is kept as an empty string, so the attribute still
      // appears in the list.
      name.attributes.emplace_back(std::move(oid), pair[1].text().value_or(""));
    }
  }
  name.der.assign(element.raw.begin(), element.raw.end());
  return name;
}

Name Name::build(std::string_view common_name, std::string_view unit, std::string_view organisation,
                 std::string_view email, std::string_view country) {
  Name name;
  std::vector<base::ByteVec> rdns;
  const auto add = [&](std::string_view oid, std::string_view text, base::ByteVec encoded) {
    name.attributes.emplace_back(std::string(oid), std::string(text));
    rdns.push_back(rdn(oid, std::move(encoded)));
  };
  std::string c(base::utf8::trim(country));
  for (char& ch : c)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  // Country codes have two letters, and other lengths are silently left out: de with spaces around
  // it becomes DE, while deu is dropped.
  if (c.size() == 2) add("2.5.4.6", c, der::encode_printable_string(c));
  const std::string_view o = base::utf8::trim(organisation);
  if (!o.empty()) add("2.5.4.10", o, der::encode_utf8_string(o));
  const std::string_view ou = base::utf8::trim(unit);
  if (!ou.empty()) add("2.5.4.11", ou, der::encode_utf8_string(ou));
  const std::string_view cn = base::utf8::trim(common_name);
  if (!cn.empty()) add("2.5.4.3", cn, der::encode_utf8_string(cn));
  const std::string_view e = base::utf8::trim(email);
  if (!e.empty()) add("1.2.840.113549.1.9.1", e, der::encode_ia5_string(e));
  name.der = der::encode_sequence(rdns);
  return name;
}

std::optional<std::string> Name::attribute(std::string_view oid) const {
  // The first match wins if an OID occurs more than once.
  for (const auto& [o, v] : attributes)
    if (o == oid) return v;
  return std::nullopt;
}

std::string Name::to_text() const {
  std::string out;
  for (const auto& [oid, value] : attributes) {
    if (!out.empty()) out += ", ";
    out += key_of(oid);
    out += '=';
    out += value;
  }
  return out;
}

std::string Name::display_name() const {
  if (auto cn = common_name()) return *cn;
  if (auto o = organization()) return *o;
  // Empty if the name has no attributes.
  return to_text();
}

std::optional<Name> read_subject(base::ByteSpan bytes) {
  auto cert = der::parse(bytes);
  if (!cert.ok() || cert->tag != der::tag::kSequence) return std::nullopt;
  auto parts = cert->children();
  if (!parts.ok() || parts->empty()) return std::nullopt;
  auto tbs = (*parts)[0].children();
  if (!tbs.ok()) return std::nullopt;
  std::size_t at = !tbs->empty() && (*tbs)[0].tag == der::tag::context(0) ? 1 : 0;
  // Serial, signature algorithm, issuer and validity come before the subject, which is thus at
  // index 4, or 5 behind an explicit version.
  at += 4;
  if (at >= tbs->size()) return std::nullopt;
  auto name = Name::parse((*tbs)[at]);
  if (!name.ok()) return std::nullopt;
  return std::move(name).value();
}

}  // namespace vl::sign::x509
