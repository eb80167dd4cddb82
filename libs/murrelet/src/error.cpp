/*
 * Builds error values and turns them into text. An Error pairs a kind with a payload whose type
 * suits that kind, and the factory functions are where the two are matched. message() gives a
 * sentence for people, chosen by kind, while debug() gives the kind's name followed by the
 * payload, chosen by the payload's type. Both read the payload on the assumption that the matching
 * factory made the error, so a new kind needs a name, a message and a fitting payload.
 */
#include "murrelet/error.hpp"

#include <sstream>

#include "base/utf8.hpp"

namespace vl::murrelet {

namespace {

// Where users are asked to report files that need a missing feature. The
// product works offline and ships no address of its own.
constexpr std::string_view kIssueTracker = "the Vellarin issue tracker";

// Indexed by the numeric value of Error::Kind, so the order here must match the enum. A kind added
// in the middle of one list and not the other would shift the names after it.
constexpr std::string_view kKindNames[] = {
    "Unimplemented",
    "ObjectType",
    "DictType",
    "AlreadyEncrypted",
    "CharacterEncoding",
    "Decompress",
    "Parse",
    "Decryption",
    "DictKey",
    "InvalidInlineImage",
    "InvalidOutline",
    "InvalidStream",
    "InvalidObjectStream",
    "InvalidOffset",
    "IO",
    "NoOutline",
    "NotEncrypted",
    "InvalidPassword",
    "MissingXrefEntry",
    "ObjectNotFound",
    "ReferenceCycle",
    "PageNumberNotFound",
    "NumericCast",
    "ReferenceLimit",
    "RecursionLimit",
    "TextStringDecode",
    "Xref",
    "IndirectObject",
    "ObjectIdMismatch",
    "Syntax",
    "ToUnicodeCMap",
    "TryFromInt",
    "UnsupportedSecurityHandler",
    "InvalidEncodingDifferenceCode",
    "InvalidEncodingDifferenceGlyphname",
};

// A text in the debug dump, quoted with its quotes and backslashes escaped.
std::string quoted(std::string_view s) {
  // The text a"b becomes "a\"b". Control characters such as line breaks pass through unchanged.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Object 12 of generation 0 gives (12, 0).
std::string id_debug(ObjectId id) {
  std::ostringstream os;
  os << "(" << id.number << ", " << id.generation << ")";
  return os.str();
}

}  // namespace

// The switch has no default, so compilers can warn when a new enumerator is not handled. The empty
// result after it covers values outside the enum.
std::string_view parse_error_name(ParseError e) {
  switch (e) {
    case ParseError::EndOfInput: return "EndOfInput";
    case ParseError::InvalidContentStream: return "InvalidContentStream";
    case ParseError::InvalidFileHeader: return "InvalidFileHeader";
    case ParseError::InvalidTrailer: return "InvalidTrailer";
    case ParseError::InvalidXref: return "InvalidXref";
  }
  return "";
}

std::string_view xref_error_name(XrefError e) {
  switch (e) {
    case XrefError::Start: return "Start";
    case XrefError::PrevStart: return "PrevStart";
    case XrefError::StreamStart: return "StreamStart";
  }
  return "";
}

// The kind decides which field counts: the memory case prints limit, as in MemoryLimitExceeded {
// limit: 1024 }, and the others print text.
std::string DecompressError::debug() const {
  switch (kind) {
    case Kind::Ascii85: return "Ascii85(" + quoted(text) + ")";
    case Kind::AsciiHex: return "AsciiHex(" + quoted(text) + ")";
    case Kind::Predictor: return "Predictor(" + quoted(text) + ")";
    case Kind::MemoryLimitExceeded: return "MemoryLimitExceeded { limit: " + std::to_string(limit) + " }";
  }
  return "";
}

// For kinds that need no detail. Kinds whose message reads an offset, a code or a type mismatch
// must come from their own factories, as those reads expect the payload to be there.
Error Error::plain(Kind kind) { return Error(kind, std::monostate{}); }
Error Error::with_text(Kind kind, std::string text) { return Error(kind, std::move(text)); }
Error Error::object_type(std::string expected, std::string found) {
  return Error(Kind::ObjectType, TypeMismatch{std::move(expected), std::move(found)});
}
Error Error::dict_type(std::string expected, std::string found) {
  return Error(Kind::DictType, TypeMismatch{std::move(expected), std::move(found)});
}
Error Error::decompress(DecompressError e) { return Error(Kind::Decompress, std::move(e)); }
Error Error::parse(ParseError e) { return Error(Kind::Parse, e); }
Error Error::decryption(CryptError e) { return Error(Kind::Decryption, std::move(e)); }
Error Error::xref(XrefError e) { return Error(Kind::Xref, e); }
Error Error::object_not_found(ObjectId id) { return Error(Kind::ObjectNotFound, id); }
Error Error::reference_cycle(ObjectId id) { return Error(Kind::ReferenceCycle, id); }
Error Error::invalid_offset(std::uint64_t offset) { return Error(Kind::InvalidOffset, offset); }
Error Error::indirect_object(std::uint64_t offset) { return Error(Kind::IndirectObject, offset); }
// Widened to 64 bits, the unsigned payload type that debug() handles.
Error Error::page_number_not_found(std::uint32_t page) { return Error(Kind::PageNumberNotFound, std::uint64_t{page}); }
// The code stays signed, which keeps its payload type apart from offsets and page numbers and lets
// debug() label it by type alone.
Error Error::invalid_encoding_difference_code(std::int64_t code) {
  return Error(Kind::InvalidEncodingDifferenceCode, code);
}
// Keeps the raw name bytes; they become text when debug() prints them.
Error Error::unsupported_security_handler(base::ByteVec name) {
  return Error(Kind::UnsupportedSecurityHandler, std::move(name));
}
// Key names may hold bytes that are not valid UTF-8, so they are converted lossily here. The
// stored text is meant for display, and the exact key can't always be recovered from it.
Error Error::dict_key(base::ByteSpan key) { return Error(Kind::DictKey, base::utf8::lossy(key)); }

std::string_view Error::kind_name() const { return kKindNames[static_cast<std::size_t>(kind_)]; }

std::string Error::message() const {
  // Gives t something to refer to when the payload holds no text, so the cases below can append it
  // without a check.
  const std::string empty;
  const std::string& t = text() ? *text() : empty;
  // Writes number and generation as a PDF does, so a lookup of object 12 generation 0 reads
  // "object ID 12 0 not found".
  auto id_text = [&] {
    const ObjectId* id = object_id();
    return id ? std::to_string(id->number) + " " + std::to_string(id->generation) : std::string();
  };
  switch (kind_) {
    case Kind::Unimplemented:
      return "missing feature of murrelet: " + t + ". Please report your use case at " + std::string(kIssueTracker) +
             " so that it can be supported.";
    case Kind::ObjectType:
      // Needs the payload that object_type() stores, as the pointer is used without a check.
      return "object has wrong type; expected type " + type_mismatch()->expected + " but found type " +
             type_mismatch()->found;
    case Kind::DictType: return "dictionary has wrong type: ";
    case Kind::AlreadyEncrypted: return "PDF document is already encrypted";
    case Kind::CharacterEncoding: return "invalid character encoding";
    // The cause inside a decompression, parse, decryption or xref error is left out of the
    // message; debug() shows it.
    case Kind::Decompress: return "couldn't decompress stream";
    case Kind::Parse: return "couldn't parse input";
    case Kind::Decryption: return "decryption error";
    case Kind::DictKey: return "missing required dictionary key \"" + t + "\"";
    case Kind::InvalidInlineImage: return "invalid inline image: " + t;
    case Kind::InvalidOutline: return "invalid document outline: " + t;
    case Kind::InvalidStream: return "invalid stream: " + t;
    case Kind::InvalidObjectStream: return "invalid object stream: " + t;
    case Kind::InvalidOffset: return "invalid byte offset";
    case Kind::IO: return "IO error";
    case Kind::NoOutline: return "PDF document does not have an outline";
    case Kind::NotEncrypted: return "PDF document is not encrypted";
    case Kind::InvalidPassword: return "invalid password for encrypted PDF";
    case Kind::MissingXrefEntry: return "missing xref entry";
    case Kind::ObjectNotFound: return "object ID " + id_text() + " not found";
    case Kind::ReferenceCycle: return "reference cycle with object ID " + id_text();
    case Kind::PageNumberNotFound: return "page number not found";
    case Kind::NumericCast: return "numberic type cast failed: " + t;
    case Kind::ReferenceLimit: return "dereferencing object reached limit, may indicate a reference cycle";
    case Kind::RecursionLimit:
      return "object graph traversal reached the nesting-depth limit, may indicate a reference cycle";
    case Kind::TextStringDecode: return "decoding text string failed";
    case Kind::Xref: return "failed parsing cross reference table";
    case Kind::IndirectObject:
      // std::get throws if the payload has another type, so this kind has to be built with
      // indirect_object().
      return "invalid indirect object at byte offset " + std::to_string(std::get<std::uint64_t>(payload_));
    case Kind::ObjectIdMismatch: return "found object ID does not match expected object ID";
    case Kind::Syntax: return "syntax error in content stream: " + t;
    case Kind::ToUnicodeCMap: return "failed parsing ToUnicode CMap";
    case Kind::TryFromInt: return "converting integer";
    case Kind::UnsupportedSecurityHandler: return "unsupported security handler";
    case Kind::InvalidEncodingDifferenceCode:
      // Likewise tied to its factory, which stores a signed 64-bit code.
      return "invalid encoding difference code: " + std::to_string(std::get<std::int64_t>(payload_));
    case Kind::InvalidEncodingDifferenceGlyphname: return "invalid encoding difference glyph name: " + t;
  }
  return "";
}

// Starts with the kind's name and appends the payload in a form set by its type: a missing key
// gives DictKey("Type").
std::string Error::debug() const {
  std::string out(kind_name());
  std::visit(
      [&](const auto& p) {
        using P = std::decay_t<decltype(p)>;
        // Adds nothing, so an error made by plain() prints as its bare name, such as NotEncrypted.
        // The chain has no final else, so a new payload type would also print nothing until it
        // gets a branch.
        if constexpr (std::is_same_v<P, std::monostate>) {
        } else if constexpr (std::is_same_v<P, std::string>) {
          out += kind_ == Kind::InvalidEncodingDifferenceGlyphname ? " { name: " + quoted(p) + " }"
                                                                   : "(" + quoted(p) + ")";
        } else if constexpr (std::is_same_v<P, TypeMismatch>) {
          out += " { expected: " + quoted(p.expected) + ", found: " + quoted(p.found) + " }";
        } else if constexpr (std::is_same_v<P, DecompressError> || std::is_same_v<P, CryptError>) {
          // Nests the inner dump, as in Decompress(Predictor("...")).
          out += "(" + p.debug() + ")";
        } else if constexpr (std::is_same_v<P, ParseError>) {
          out += "(" + std::string(parse_error_name(p)) + ")";
        } else if constexpr (std::is_same_v<P, XrefError>) {
          out += "(" + std::string(xref_error_name(p)) + ")";
        } else if constexpr (std::is_same_v<P, ObjectId>) {
          // id_debug() brings its own parentheses, hence none are added here.
          out += id_debug(p);
        } else if constexpr (std::is_same_v<P, std::uint64_t>) {
          // Several kinds share this payload type, so the kind picks the form: offset 512 prints
          // as IndirectObject { offset: 512 } but as InvalidOffset(512).
          out +=
              kind_ == Kind::IndirectObject ? " { offset: " + std::to_string(p) + " }" : "(" + std::to_string(p) + ")";
        } else if constexpr (std::is_same_v<P, std::int64_t>) {
          out += " { code: " + std::to_string(p) + " }";
        } else if constexpr (std::is_same_v<P, base::ByteVec>) {
          out += "(" + quoted(base::utf8::lossy(p)) + ")";
        }
      },
      payload_);
  return out;
}

// Streams the message for people; callers who want the payload must ask for debug().
std::ostream& operator<<(std::ostream& os, const Error& e) { return os << e.message(); }

}  // namespace vl::murrelet
