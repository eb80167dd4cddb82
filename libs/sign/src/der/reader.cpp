/*
 * Reads DER, and on request BER with indefinite lengths and segmented strings, as elements that
 * are views into the caller's bytes. read_element does the bounds checking for one header, and the
 * other entry points and children build on it. Nothing below an element is examined until children
 * or inner is called, except where an indefinite length forces a scan for its end. The lenient
 * flag travels with each element, so nested reads follow the rule chosen at the top. The typed
 * getters check the tag before they decode.
 */
#include "base/read_only_bytes.hpp"
#include "sign/der.hpp"

#include <cstdio>
#include <limits>

namespace vl::sign::der {
namespace {

Error malformed(std::string text) { return Error::malformed(std::move(text)); }

Result<Element> read_element(base::ByteSpan bytes, bool lenient, unsigned depth);

// The content length of an indefinite-length element: the octets before
// the end-of-contents pair.
Result<std::size_t> skip_indefinite(base::ByteSpan bytes, bool lenient, unsigned depth) {
  // This scan and read_element call each other once per nested indefinite length, so the limit
  // bounds the stack that hostile or broken input can use.
  if (depth >= kMaxIndefiniteDepth) return base::err(malformed("BER elements nested too deeply"));
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Tested only at element boundaries, so two zero octets inside a child's contents do not end
    // the scan.
    if (bytes.size() - at >= 2 && bytes[at] == 0 && bytes[at + 1] == 0) return at;
    VL_TRY(const Element child, read_element(bytes.subspan(at), lenient, depth + 1));
    at += child.raw.size();
  }
  return base::err(malformed("an indefinite length with no end-of-contents"));
}

Result<Element> read_element(base::ByteSpan bytes, bool lenient, unsigned depth) {
  if (bytes.empty()) return base::err(malformed("truncated DER"));
  const std::uint8_t id = bytes[0];
  // Low five bits all set announce a tag number continued in further octets, which the one-byte
  // tag field cannot hold.
  if ((id & 0x1F) == 0x1F) return base::err(malformed("multi-byte DER tags are not supported"));
  if (bytes.size() < 2) return base::err(malformed("truncated DER length"));
  const std::uint8_t first = bytes[1];
  std::size_t header = 2;
  std::size_t length = 0;
  std::size_t eoc = 0;
  // Below 0x80 the octet is the length itself; exactly 0x80 means indefinite; above it, the low
  // seven bits count the length octets that follow. So 82 01 2C is a length of 300 with a 4-octet
  // header.
  if (first < 0x80) {
    length = first;
  } else if (first == 0x80) {
    if (!lenient) return base::err(malformed("indefinite lengths are not allowed in DER"));
    if ((id & tag::kConstructed) == 0) return base::err(malformed("an indefinite length needs a constructed element"));
    VL_TRY(length, skip_indefinite(bytes.subspan(2), lenient, depth));
    // The end marker belongs to raw but not to contents: 30 80 05 00 00 00 has 2 octets of
    // contents and 6 of raw.
    eoc = 2;
  } else {
    const std::size_t n = first & 0x7F;
    if (n > 4 || bytes.size() - 2 < n) return base::err(malformed("unsupported DER length"));
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value = (value << 8) | bytes[2 + i];
    if (value > std::numeric_limits<std::size_t>::max()) return base::err(malformed("DER length overflows"));
    length = static_cast<std::size_t>(value);
    header += n;
  }
  // Keeps the sum in the next check from wrapping round. The subtraction there cannot go below
  // zero, as the header octets are already known to be present.
  if (length > std::numeric_limits<std::size_t>::max() - eoc) return base::err(malformed("DER length overflows"));
  if (length + eoc > bytes.size() - header) return base::err(malformed("DER element runs past the end"));
  Element e;
  e.contents = bytes.subspan(header, length);
  e.raw = bytes.subspan(0, header + length + eoc);
  e.tag = id;
  e.lenient = lenient;
  return e;
}

Result<Element> read_exactly(base::ByteSpan bytes, bool lenient) {
  VL_TRY(const Element e, read_element(bytes, lenient, 0));
  // A caller asking for one element must not silently lose what follows it; read_next is the
  // variant that returns the rest.
  if (e.raw.size() != bytes.size()) return base::err(malformed("trailing bytes after DER element"));
  return e;
}

// A primitive string is passed on as the element's own span. A constructed one is joined from its
// segments, which may be segmented themselves: 24 80 04 02 AA BB 04 01 CC 00 00 gives AA BB CC.
// The constructed form is refused unless the element was read leniently.
Result<Octets> octets(const Element& e, std::string_view what, unsigned segment_depth) {
  if (e.tag == tag::kOctetString) return Octets(e.contents);
  if (e.tag == tag::kConstructedOctetString && e.lenient) {
    if (segment_depth >= kMaxSegmentDepth)
      return base::err(malformed(std::string(what) + ": OCTET STRING segments nested too deeply"));
    VL_TRY(const auto parts, e.children());
    base::ByteVec joined;
    for (const Element& part : parts) {
      VL_TRY(const Octets piece, octets(part, what, segment_depth + 1));
      joined.insert(joined.end(), piece.bytes().begin(), piece.bytes().end());
    }
    return Octets(std::move(joined));
  }
  return base::err(malformed(std::string(what) + ": expected an OCTET STRING, found tag " + tag_text(e.tag)));
}

}  // namespace

Octets::Octets(base::ByteVec joined) : owned_(std::make_shared<const base::ReadOnlyBytes>(std::move(joined))) {
  // The view must be taken from the stored buffer, since the parameter has been moved from by now.
  view_ = *owned_;
}

std::string tag_text(std::uint8_t t) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", t);
  return buf;
}

Result<Element> parse(base::ByteSpan bytes) { return read_exactly(bytes, false); }
Result<Element> parse_lenient(base::ByteSpan bytes) { return read_exactly(bytes, true); }

Result<Next> read_next(base::ByteSpan bytes, bool lenient) {
  VL_TRY(const Element e, read_element(bytes, lenient, 0));
  return Next{e, bytes.subspan(e.raw.size())};
}

Result<Element> inner(const Element& element) { return read_exactly(element.contents, element.lenient); }

Result<Element> expect_tag(const Element& element, std::uint8_t expected, std::string_view what) {
  if (element.tag == expected) return element;
  return base::err(
      malformed(std::string(what) + ": expected tag " + tag_text(expected) + ", found " + tag_text(element.tag)));
}

// Splits the contents into consecutive elements that must fill them exactly; one bad child fails
// the whole call. Empty contents give an empty list. The element's own tag is not checked, so the
// caller must know it is constructed.
Result<std::vector<Element>> Element::children() const {
  std::vector<Element> out;
  base::ByteSpan rest = contents;
  while (!rest.empty()) {
    VL_TRY(const Element child, read_element(rest, lenient, 0));
    rest = rest.subspan(child.raw.size());
    out.push_back(child);
  }
  return out;
}

base::ByteSpan unsigned_bytes(base::ByteSpan c) {
  // Removes a single zero, the one DER adds to keep a high first bit from reading as negative. A
  // lone 00 stays, so zero does not become empty.
  if (c.size() > 1 && c[0] == 0) return c.subspan(1);
  return c;
}

Result<std::string> decode_oid(base::ByteSpan contents) {
  std::string out;
  std::uint64_t acc = 0;
  bool first = true;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const std::uint8_t b = contents[i];
    // Checked before the shift, which would otherwise push the top bits out and yield a different,
    // smaller arc.
    if (acc > (std::numeric_limits<std::uint64_t>::max() >> 7)) return base::err(malformed("OID arc too large"));
    acc = (acc << 7) | (b & 0x7F);
    if (b & 0x80) {
      // A set high bit promises another octet, so it may not be on the last one.
      if (i + 1 == contents.size()) return base::err(malformed("truncated OID"));
      continue;
    }
    if (first) {
      // The first value packs two arcs as 40 * a + b, with a at most 2. 42 gives 1.2 and 85 gives
      // 2.5; the cap lets b exceed 39 under 2.
      const std::uint64_t a = std::min<std::uint64_t>(acc / 40, 2);
      out = std::to_string(a) + "." + std::to_string(acc - 40 * a);
      first = false;
    } else {
      out += "." + std::to_string(acc);
    }
    acc = 0;
  }
  return out;
}

Result<std::string> Element::oid_text() const {
  if (tag != tag::kOid) return base::err(malformed("expected an OID"));
  return decode_oid(contents);
}

Result<std::uint64_t> Element::small_uint() const {
  // Nine octets are accepted only with a leading zero, which leaves 64 bits of value. A first
  // octet of 0x80 or more would be a negative number.
  const bool fits = tag == tag::kInteger && !contents.empty() && contents.size() <= 9 && contents[0] < 0x80 &&
                    (contents.size() < 9 || contents[0] == 0);
  if (!fits) return base::err(malformed("expected a small non-negative INTEGER"));
  std::uint64_t value = 0;
  for (std::uint8_t b : contents) value = (value << 8) | b;
  return value;
}

Result<Octets> Element::octet_string(std::string_view what) const { return octets(*this, what, 0); }

Result<base::ByteSpan> Element::bit_string() const {
  // The first octet counts the unused bits at the end; only 0 is accepted, and it is cut from the
  // result.
  if (tag != tag::kBitString || contents.empty() || contents[0] != 0)
    return base::err(malformed("expected a whole-byte BIT STRING"));
  return contents.subspan(1);
}

}  // namespace vl::sign::der
