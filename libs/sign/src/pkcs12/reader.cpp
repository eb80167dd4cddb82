// Reading a password-protected PKCS #12 file into a signing identity.
#include <algorithm>

#include "pkcs12/iterations.hpp"
#include "pkcs12/mac_hashes.hpp"
#include "sign/pkcs12.hpp"

namespace vl::sign::pkcs12 {
namespace {

constexpr std::string_view kData = "1.2.840.113549.1.7.1";
constexpr std::string_view kEncryptedData = "1.2.840.113549.1.7.6";

// The MAC is checked before any bag is decrypted: a wrong password stops
// here, and nothing is decrypted under it.
base::Status<Error> verify_mac(const der::Element& mac_data, base::ByteSpan auth_safe, std::string_view password,
                               const Limits& limits) {
  // MacData holds a DigestInfo, the salt and an optional iteration count. Each size check stands
  // right before the index it guards, so the error names the absent field.
  VL_TRY(const auto parts, mac_data.children());
  if (parts.empty()) return base::err(error("MacData"));
  VL_TRY(const auto digest_info, parts[0].children());
  if (digest_info.empty()) return base::err(error("MAC algorithm"));
  VL_TRY(const auto alg, digest_info[0].children());
  if (alg.empty()) return base::err(error("MAC algorithm"));
  VL_TRY(const std::string oid, alg[0].oid_text());
  const auto hash = hash_from_oid(oid);
  if (!hash || !detail::is_mac_hash(*hash)) return base::err(Error::unsupported("MAC digest " + oid));
  if (digest_info.size() < 2) return base::err(error("MAC"));
  VL_TRY(const der::Octets stored, digest_info[1].octet_string("MAC"));
  if (parts.size() < 2) return base::err(error("MAC salt"));
  VL_TRY(const der::Octets salt, parts[1].octet_string("MAC salt"));
  // The count defaults to 1 and DER leaves default values out, so a MacData of two parts is
  // complete and its key is derived with one iteration.
  std::uint32_t iterations = 1;
  if (parts.size() > 2) {
    VL_TRY(iterations, detail::iterations_of(parts[2], limits));
  }
  // The key is as long as the digest, 32 bytes for SHA-256. The literal 3 has to equal the one the
  // writer passes to derive_key, or files written here would fail this check.
  const base::ByteVec key = derive_key(*hash, bmp_password(password), salt.bytes(), 3, iterations, digest_len(*hash));
  VL_TRY(const base::ByteVec computed, hmac(*hash, key, auth_safe));
  // The four-iterator form compares lengths too, so a stored MAC cut to its first 8 bytes does not
  // match. Changed file data also ends in BadPassword, because a differing HMAC cannot tell it
  // from a wrong password.
  if (!std::equal(computed.begin(), computed.end(), stored.bytes().begin(), stored.bytes().end()))
    return base::err(Error(Error::BadPassword{}));
  return base::Unit{};
}

// Accepts both encodings of the implicit [0] field: primitive, where the contents are the
// ciphertext (the form the writer emits), and constructed, where BER splits it into OCTET STRINGs.
// Pieces of 16 and 8 bytes come back as 24 bytes, in file order.
Result<base::ByteVec> encrypted_content(const der::Element& e) {
  if (e.tag == der::tag::context_primitive(0)) return base::ByteVec(e.contents.begin(), e.contents.end());
  if (e.tag != der::tag::context(0)) return base::err(error("encryptedContent"));
  VL_TRY(const auto parts, e.children());
  base::ByteVec out;
  for (const der::Element& p : parts) {
    VL_TRY(const der::Octets o, p.octet_string("encryptedContent"));
    out.insert(out.end(), o.bytes().begin(), o.bytes().end());
  }
  return out;
}

// Both supported types end in read_safe_contents: Data hands over its octets directly,
// EncryptedData only after decrypt. Bags are appended, so repeated calls build one list.
base::Status<Error> read_content_info(const der::Element& info, std::string_view password, std::vector<Bag>& bags,
                                      const Limits& limits) {
  VL_TRY(const auto parts, info.children());
  if (parts.empty()) return base::err(error("ContentInfo"));
  VL_TRY(const std::string type, parts[0].oid_text());
  if (parts.size() < 2) return base::err(error("ContentInfo content"));
  VL_TRY(const der::Element content, der::inner(parts[1]));
  if (type == kData) {
    VL_TRY(const der::Octets safe, content.octet_string("SafeContents"));
    return read_safe_contents(safe.bytes(), password, bags, limits);
  }
  // Other content types are passed over without an error; if the only key was in one, pair later
  // reports that there is no private key.
  if (type != kEncryptedData) return base::Unit{};
  VL_TRY(const auto encrypted, content.children());
  if (encrypted.size() < 2) return base::err(error("EncryptedContentInfo"));
  VL_TRY(const auto eci, encrypted[1].children());
  if (eci.size() < 2) return base::err(error("content encryption algorithm"));
  if (eci.size() < 3) return base::err(error("encryptedContent"));
  VL_TRY(const base::ByteVec ciphertext, encrypted_content(eci[2]));
  VL_TRY(const base::ByteVec plain, decrypt(eci[1], password, ciphertext, limits));
  return read_safe_contents(plain, password, bags, limits);
}

// Takes the first key bag and looks for its certificate in two passes, by local key id and then by
// public key. The remaining certificates become the chain in bag order, not sorted by issuer: bags
// CA, leaf, root give the chain CA, root.
Result<Identity> pair(const std::vector<Bag>& bags) {
  const auto key_bag = std::find_if(bags.begin(), bags.end(), [](const Bag& b) { return b.kind == Bag::Kind::Key; });
  if (key_bag == bags.end()) return base::err(error("no private key"));
  VL_TRY(keys::PrivateKey key, keys::PrivateKey::from_pkcs8(key_bag->data));
  // The pointer leads back into bags, which outlives the candidates, so id and name stay readable
  // after the certificate is moved out.
  struct Candidate {
    const Bag* bag;
    x509::Certificate certificate;
  };
  std::vector<Candidate> candidates;
  for (const Bag& b : bags) {
    if (b.kind != Bag::Kind::Certificate) continue;
    auto c = x509::Certificate::parse(b.data);
    // A certificate that does not parse is dropped, so one unreadable chain member does not block
    // the identity.
    if (c.ok()) candidates.push_back({&b, std::move(c).value()});
  }
  auto chosen = candidates.end();
  if (key_bag->local_key_id) {
    chosen = std::find_if(candidates.begin(), candidates.end(),
                          [&](const Candidate& c) { return c.bag->local_key_id == key_bag->local_key_id; });
  }
  // Reached both when the key bag has no id and when no candidate shares it.
  if (chosen == candidates.end()) {
    chosen = std::find_if(candidates.begin(), candidates.end(),
                          [&](const Candidate& c) { return c.certificate.public_key == key.public_key(); });
  }
  if (chosen == candidates.end()) return base::err(error("no certificate for the private key"));
  Identity id{std::move(key), std::move(chosen->certificate), {}, key_bag->friendly_name};
  if (!id.friendly_name) id.friendly_name = chosen->bag->friendly_name;
  // Erasing invalidates chosen, so the friendly name has to be taken first. It also keeps the
  // moved-from certificate out of the chain.
  candidates.erase(chosen);
  for (Candidate& c : candidates) id.chain.push_back(std::move(c.certificate));
  // Matters after a match by local key id, which is a label in the file and proves nothing about
  // the keys. It reads id.private_key because key has been moved from.
  if (id.certificate.public_key != id.private_key.public_key())
    return base::err(error("the certificate does not match the private key"));
  return id;
}

}  // namespace

// A certificate bag whose value cannot be read is skipped, while a shrouded key that cannot be
// unpacked or decrypted ends the load. On an error the bags already appended stay in the vector.
base::Status<Error> read_safe_contents(base::ByteSpan safe_contents, std::string_view password, std::vector<Bag>& bags,
                                       const Limits& limits) {
  VL_TRY(const der::Element safe, der::parse_lenient(safe_contents));
  VL_TRY(const auto safe_bags, safe.children());
  for (const der::Element& bag : safe_bags) {
    VL_TRY(const auto parts, bag.children());
    if (parts.empty()) continue;
    // Kept as a Result: an unreadable type skips this bag further down instead of failing the
    // file.
    auto type = parts[0].oid_text();
    Bag out;
    if (parts.size() > 2) {
      VL_TRY(const auto attributes, parts[2].children());
      for (const der::Element& attribute : attributes) {
        VL_TRY(const auto a, attribute.children());
        if (a.size() < 2) continue;
        auto attr_type = a[0].oid_text();
        auto values = a[1].children();
        if (!attr_type.ok() || !values.ok() || values->empty()) continue;
        const der::Element& value = values->front();
        if (*attr_type == "1.2.840.113549.1.9.21") {
          auto id = value.octet_string("local key id");
          out.local_key_id = id.ok() ? id->to_vec() : base::ByteVec{};
        } else if (*attr_type == "1.2.840.113549.1.9.20") {
          out.friendly_name = value.text().value_or("");
        }
      }
    }
    if (!type.ok() || parts.size() < 2 || parts[1].tag != der::tag::context(0)) continue;
    auto value = der::inner(parts[1]);
    if (!value.ok()) continue;
    if (*type == "1.2.840.113549.1.12.10.1.1") {
      out.kind = Bag::Kind::Key;
      // raw includes the element's own header, so data is a full PKCS #8 structure. Decrypting a
      // shrouded key yields the same form, and pair can treat both alike.
      out.data.assign(value->raw.begin(), value->raw.end());
    } else if (*type == "1.2.840.113549.1.12.10.1.2") {
      VL_TRY(const auto shrouded, value->children());
      if (shrouded.size() != 2) return base::err(error("EncryptedPrivateKeyInfo"));
      VL_TRY(const der::Octets encrypted, shrouded[1].octet_string("encrypted private key"));
      VL_TRY(out.data, decrypt(shrouded[0], password, encrypted.bytes(), limits));
      out.kind = Bag::Kind::Key;
    } else if (*type == "1.2.840.113549.1.12.10.1.3") {
      auto cert_bag = value->children();
      if (!cert_bag.ok() || cert_bag->size() < 2) continue;
      auto cert_type = (*cert_bag)[0].oid_text();
      if (!cert_type.ok() || *cert_type != "1.2.840.113549.1.9.22.1") continue;
      auto inner = der::inner((*cert_bag)[1]);
      if (!inner.ok()) continue;
      auto cert = inner->octet_string("certificate");
      if (!cert.ok()) continue;
      out.kind = Bag::Kind::Certificate;
      out.data = cert->to_vec();
    } else {
      continue;
    }
    bags.push_back(std::move(out));
  }
  return base::Unit{};
}

Result<Identity> load(base::ByteSpan file, std::string_view password, const Limits& limits) {
  VL_TRY(const der::Octets input, decode_input(file));
  auto pfx = der::parse_lenient(input.bytes());
  if (!pfx.ok()) {
    if (const auto* m = pfx.error().get_if<Error::Malformed>())
      return base::err(error("not a PKCS #12 file: " + m->text));
    return base::err(pfx.error());
  }
  auto pfx_parts = pfx->children();
  if (!pfx_parts.ok()) {
    if (const auto* m = pfx_parts.error().get_if<Error::Malformed>())
      return base::err(error("not a PKCS #12 file: " + m->text));
    return base::err(pfx_parts.error());
  }
  const auto& parts = *pfx_parts;
  if (parts.size() < 2) return base::err(error("authSafe"));
  VL_TRY(const auto auth_safe_info, parts[1].children());
  std::string type;
  if (!auth_safe_info.empty()) {
    VL_TRY(type, auth_safe_info[0].oid_text());
  }
  if (type != kData) return base::err(Error::unsupported("public-key protected PKCS #12 files"));
  if (auth_safe_info.size() < 2) return base::err(error("authSafe content"));
  VL_TRY(const der::Element content, der::inner(auth_safe_info[1]));
  VL_TRY(const der::Octets auth_safe, content.octet_string("authSafe"));
  // Has to run before the loop that decrypts, and on the contents of the octet string, the same
  // bytes the writer feeds to its HMAC.
  if (parts.size() > 2) VL_CHECK(verify_mac(parts[2], auth_safe.bytes(), password, limits));
  VL_TRY(const der::Element safe, der::parse_lenient(auth_safe.bytes()));
  VL_TRY(const auto infos, safe.children());
  std::vector<Bag> bags;
  // All infos are read before pairing because key and certificate may sit in different ones; the
  // writer puts the certificates in the first and the key in the second.
  for (const der::Element& info : infos) VL_CHECK(read_content_info(info, password, bags, limits));
  return pair(bags);
}

}  // namespace vl::sign::pkcs12
