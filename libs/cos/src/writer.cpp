/*
 * Serialises object values as PDF syntax by appending to the caller's byte vector. write_indirect
 * wraps a numbered object and passes its value to write_object, which picks the form by kind;
 * arrays and dictionaries call back into it for their members, so recursion goes as deep as the
 * nesting. No function here reports an error, and stream data goes out as stored, with no filter
 * applied or removed. A caller that needs an object's offset must take the vector's size before
 * the call.
 */
#include "cos/writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "cos/names.hpp"

namespace vl::cos::writer {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

void append(std::string_view text, base::ByteVec& out) { out.insert(out.end(), text.begin(), text.end()); }

template <typename Int>
void append_integer(Int value, base::ByteVec& out) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room and its error code needs no check.
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.insert(out.end(), buf.data(), res.ptr);
}

void append_hex_byte(std::uint8_t b, base::ByteVec& out) {
  out.push_back(static_cast<std::uint8_t>(kUpperHex[b >> 4]));
  out.push_back(static_cast<std::uint8_t>(kUpperHex[b & 0xF]));
}

bool name_byte_needs_escape(std::uint8_t b) {
  // Left bare, a delimiter or '%' would end the name early and '#' would read as the start of an
  // escape. The default case adds space, control bytes and everything above 0x7E.
  switch (b) {
    case '#': case '%': case '(': case ')': case '/': case '<':
    case '>': case '[': case ']': case '{': case '}':
      return true;
    default:
      return b < 0x21 || b > 0x7E;
  }
}

}  // namespace

void write_real(double value, base::ByteVec& out) {
  // PDF has no notation for infinity or NaN, so both are written as 0.
  if (!std::isfinite(value)) {
    out.push_back('0');
    return;
  }
  // Below 1e15 the cast to a 64-bit integer is exact: 3.0 becomes 3 and -0.0 becomes 0. Casting a
  // double beyond the integer's range would be undefined, so large values take the path below.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    append_integer(static_cast<std::int64_t>(value), out);
    return;
  }
  // Shortest round-trip digits in positional form; the longest double in
  // this form (about 5e-324) needs fewer than 330 characters.
  std::array<char, 400> buf{};
  // Fixed form is required because PDF numbers have no exponent notation.
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  out.insert(out.end(), buf.data(), res.ptr);
}

void write_name(base::ByteSpan name, base::ByteVec& out) {
  out.push_back('/');
  for (std::uint8_t b : name) {
    // The name "A B" comes out as /A#20B.
    if (name_byte_needs_escape(b)) {
      out.push_back('#');
      append_hex_byte(b, out);
    } else {
      out.push_back(b);
    }
  }
}

void write_string(const PdfString& string, base::ByteVec& out) {
  const base::ByteVec& bytes = string.bytes;
  std::size_t unprintable = 0;
  for (std::uint8_t b : bytes) unprintable += is_unprintable(b) ? 1 : 0;
  // Hex is chosen when more than a quarter of the bytes are unprintable: of 8 bytes, 2 give 8 > 8
  // and stay literal, 3 give 12 > 8 and go to hex. An empty string is written as () unless its hex
  // flag is set.
  if (string.hex || 4 * unprintable > std::max<std::size_t>(bytes.size(), 1)) {
    out.push_back('<');
    for (std::uint8_t b : bytes) append_hex_byte(b, out);
    out.push_back('>');
    return;
  }
  out.push_back('(');
  for (std::uint8_t b : bytes) {
    switch (b) {
      case 0x08: append("\\b", out); break;
      case 0x09: append("\\t", out); break;
      case 0x0A: append("\\n", out); break;
      case 0x0C: append("\\f", out); break;
      case 0x0D: append("\\r", out); break;
      case '(': case ')': case '\\':
        out.push_back('\\');
        out.push_back(b);
        break;
      default:
        // Octal escapes always have three digits, so a digit that follows is not taken as part of
        // one: 0xE9 becomes \351.
        if (b < 0x20 || b > 0x7E) {
          out.push_back('\\');
          out.push_back(static_cast<std::uint8_t>('0' + (b >> 6)));
          out.push_back(static_cast<std::uint8_t>('0' + ((b >> 3) & 7)));
          out.push_back(static_cast<std::uint8_t>('0' + (b & 7)));
        } else {
          out.push_back(b);
        }
        break;
    }
  }
  out.push_back(')');
}

void write_dictionary(const Dictionary& dict, base::ByteVec& out) {
  append("<<", out);
  for (const auto& [key, value] : dict) {
    // No separator is needed between entries, as the slash of the next key ends the value before
    // it: <</A 1/B 2>>.
    write_name(key, out);
    out.push_back(' ');
    write_object(value, out);
  }
  append(">>", out);
}

void write_stream(const Stream& stream, base::ByteVec& out) {
  // A copy, so that setting /Length to the stored byte count leaves the caller's stream untouched.
  Dictionary dict = stream.dict;
  dict.set(names::kLength, Object(static_cast<std::int64_t>(stream.data.size())));
  write_dictionary(dict, out);
  append("\nstream\n", out);
  const base::ByteSpan data = stream.data.bytes();
  out.insert(out.end(), data.begin(), data.end());
  // This line break comes after the data and is not counted in /Length.
  append("\nendstream", out);
}

void write_object(const Object& object, base::ByteVec& out) {
  const Object::Variant& v = object.value();
  switch (object.kind()) {
    case Object::Kind::Null:
      append("null", out);
      break;
    case Object::Kind::Boolean:
      append(std::get<bool>(v) ? "true" : "false", out);
      break;
    case Object::Kind::Integer:
      append_integer(std::get<std::int64_t>(v), out);
      break;
    case Object::Kind::Real:
      write_real(std::get<double>(v), out);
      break;
    case Object::Kind::String:
      write_string(std::get<PdfString>(v), out);
      break;
    case Object::Kind::Name:
      write_name(std::get<base::ByteVec>(v), out);
      break;
    case Object::Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (const Object& e : std::get<Object::Array>(v)) {
        // Without the space, the integers 1 and 2 would run together as 12.
        if (!first) out.push_back(' ');
        first = false;
        write_object(e, out);
      }
      out.push_back(']');
      break;
    }
    case Object::Kind::Dictionary:
      write_dictionary(std::get<Dictionary>(v), out);
      break;
    case Object::Kind::Stream:
      write_stream(std::get<Stream>(v), out);
      break;
    case Object::Kind::Reference: {
      const ObjectId id = std::get<ObjectId>(v);
      append_integer(id.number, out);
      out.push_back(' ');
      append_integer(id.generation, out);
      append(" R", out);
      break;
    }
  }
}

void write_indirect(std::uint32_t number, std::uint16_t generation, const Object& object,
                    base::ByteVec& out) {
  append_integer(number, out);
  out.push_back(' ');
  append_integer(generation, out);
  append(" obj\n", out);
  write_object(object, out);
  append("\nendobj\n", out);
}

}  // namespace vl::cos::writer
