// The XML packets of an XFA form, as the AcroForm's /XFA entry holds them
// (an array of names and streams, or one stream of the whole XDP), joined
// into one text; and the text codec of packet bytes, which writes a packet
// back in the encoding it was read in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "xfa/error.hpp"

namespace vl::xfa::packets {

struct Packets {
  // Every packet's text in array order; empty when no "<template" is in it.
  std::string text;
  // /NeedsRendering of the catalog, else of the AcroForm; false when neither
  // is a boolean.
  bool needs_rendering = false;
  // The AcroForm's /Fields is an array of at least one element.
  bool has_fields = false;
  // The names the /XFA array gives its packets (text strings), in order;
  // none for one stream.
  std::vector<std::string> names;
};

enum class TextEncoding : std::uint8_t { Utf8 = 0, Utf16Le = 1, Utf16Be = 2 };
enum class ByteOrder : std::uint8_t { Little, Big };

struct DecodedText {
  std::string text;
  TextEncoding encoding = TextEncoding::Utf8;
  bool bom = false;  // the bytes began with a byte-order mark
  bool operator==(const DecodedText&) const = default;
};

// None when the document has no catalog, no AcroForm dictionary or no
// /XFA entry. Errors: a packet stream that does not decode (the file
// layer's), and more than kMaxPacketBytes decoded in all.
base::Result<std::optional<Packets>, Error> read(const cos::Document& document);

// One packet element: none when it does not resolve to a stream, else its
// decoded text; `total` counts the decoded bytes of all packets of one
// reading, against kMaxPacketBytes.
base::Result<std::optional<std::string>, Error> read_stream(const cos::Document& document, std::uint64_t& total,
                                                            const cos::Object& element);

// A boolean's value, through references; none for anything else.
std::optional<bool> flag_value(const cos::Document& document, const cos::Object* value);

// The encoding found from the first bytes (a byte-order mark, or "<" next
// to a zero byte), and the text when it decodes without a fault in it.
std::optional<DecodedText> decode_text_strict(base::ByteSpan bytes);
// decode_text_strict's text, or else the same encoding read leniently:
// faults become U+FFFD. Never fails.
std::string decode_text(base::ByteSpan bytes);
std::optional<std::string> decode_utf16_strict(base::ByteSpan bytes, ByteOrder order);
// A final odd byte is ignored; unpaired surrogates become U+FFFD.
std::string decode_utf16_lossy(base::ByteSpan bytes, ByteOrder order);

// The bytes decode_text_strict reads back as (text, encoding, bom).
base::ByteVec encode_text(std::string_view text, TextEncoding encoding, bool bom);
base::ByteVec encode_utf16(std::string_view text, bool bom, ByteOrder order);

}  // namespace vl::xfa::packets
