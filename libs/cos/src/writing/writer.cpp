/*
 * Turns objects into PDF syntax, appended to a byte vector. Scalars are written directly, while
 * arrays, dictionaries and streams go through a writer that keeps its open containers on an
 * explicit stack. The public functions differ in what they wrap around that writer: nothing, a
 * mapping for references, or the "obj" and "endobj" lines of an indirect object.
 */
#include "cos/writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "cos/names.hpp"

namespace vl::cos::writer {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

void append(std::string_view text, base::ByteVec& out) { out.insert(out.end(), text.begin(), text.end()); }

template <typename Int>
void append_integer(Int value, base::ByteVec& out) {
  // The longest 64-bit value takes 20 characters, so the conversion cannot run out of room.
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.insert(out.end(), buf.data(), res.ptr);
}

void append_hex_byte(std::uint8_t b, base::ByteVec& out) {
  out.push_back(static_cast<std::uint8_t>(kUpperHex[b >> 4]));
  out.push_back(static_cast<std::uint8_t>(kUpperHex[b & 0xF]));
}

// True for the delimiters, for '#', which starts an escape itself, and for bytes outside 0x21 to
// 0x7E. The name "A B" is therefore written as "/A#20B".
bool name_byte_needs_escape(std::uint8_t b) {
  switch (b) {
    case '#':
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}': return true;
    default: return b < 0x21 || b > 0x7E;
  }
}

}  // namespace

void write_real(double value, base::ByteVec& out) {
  // PDF has no notation for infinities or NaN, so they become 0.
  if (!std::isfinite(value)) {
    out.push_back('0');
    return;
  }
  // 3.0 is written as "3" and -0.0 as "0". The bound keeps the cast within the range of int64_t,
  // and it is tested before the cast because an out-of-range conversion is undefined.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    append_integer(static_cast<std::int64_t>(value), out);
    return;
  }
  // Shortest round-trip digits in positional form; the longest double in
  // this form (about 5e-324) needs fewer than 330 characters.
  std::array<char, 400> buf{};
  // The fixed format matters: PDF numbers have no exponent, so "1e-07" would not be read as a
  // number.
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  out.insert(out.end(), buf.data(), res.ptr);
}

void write_name(base::ByteSpan name, base::ByteVec& out) {
  out.push_back('/');
  for (std::uint8_t b : name) {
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
  // and stay literal, 3 give 12 > 8 and switch. An empty string that is not marked hex becomes
  // "()".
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
      // A raw carriage return in a literal string is read back as a line feed, so it has to be
      // escaped.
      case 0x0D: append("\\r", out); break;
      // Parentheses are escaped even when they balance, which saves checking for pairs.
      case '(':
      case ')':
      case '\\':
        out.push_back('\\');
        out.push_back(b);
        break;
      default:
        if (b < 0x20 || b > 0x7E) {
          // Always three octal digits, so that a digit following in the text is not taken into the
          // escape. 0xE9 becomes "\351".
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

namespace {

// Writes nested arrays and dictionaries with a stack of its own instead of
// recursion: objects built in memory can nest without the parser's bound,
// and writing never fails.
class NestedWriter {
 public:
  // Keeps a reference to out and the mapping's pointer, so both must outlive the writer.
  explicit NestedWriter(base::ByteVec& out, const ReferenceMapping* mapping = nullptr) : out_(out), mapping_(mapping) {}

  void write(const Object& object) {
    write_value(object);
    finish();
  }

  // A Dictionary, or a Stream's dictionary with /Length set to the stored
  // data's size (in place, else last) and its data after it.
  void write(const Dictionary& dict, const Stream* stream) {
    open_dictionary(dict, stream);
    finish();
  }

 private:
  // An array or dictionary being written: its next element or entry.
  struct Frame {
    // Either array or dict is set, and stream only along with dict. The pointers lead into the
    // object being written, which must not change or go away until finish returns.
    const Object::Array* array = nullptr;
    const Dictionary* dict = nullptr;
    const Stream* stream = nullptr;  // the dict is this stream's
    std::size_t next = 0;
    bool length_written = false;
  };

  void open_dictionary(const Dictionary& dict, const Stream* stream) {
    append("<<", out_);
    // The push can move the frames in memory, so a Frame reference held by a caller is not valid
    // after it.
    frames_.push_back(Frame{nullptr, &dict, stream, 0, false});
  }

  // A scalar completely; an array or dictionary only opened.
  void write_value(const Object& object) {
    const Object::Variant& v = object.value();
    switch (object.kind()) {
      case Object::Kind::Null: append("null", out_); break;
      case Object::Kind::Boolean: append(std::get<bool>(v) ? "true" : "false", out_); break;
      case Object::Kind::Integer: append_integer(std::get<std::int64_t>(v), out_); break;
      case Object::Kind::Real: write_real(std::get<double>(v), out_); break;
      case Object::Kind::String: write_string(std::get<PdfString>(v), out_); break;
      case Object::Kind::Name: write_name(std::get<base::ByteVec>(v), out_); break;
      case Object::Kind::Array:
        out_.push_back('[');
        frames_.push_back(Frame{&std::get<Object::Array>(v), nullptr, nullptr, 0, false});
        break;
      case Object::Kind::Dictionary: open_dictionary(std::get<Dictionary>(v), nullptr); break;
      case Object::Kind::Stream: {
        const Stream& stream = *object.as_stream();
        open_dictionary(stream.dict, &stream);
        break;
      }
      case Object::Kind::Reference: {
        // Without a mapping the reference is written as it stands. With one, an empty result means
        // that the target is not in the file, and null takes its place.
        std::optional<ObjectId> mapped = std::get<ObjectId>(v);
        if (mapping_ != nullptr) mapped = (*mapping_)(*mapped);
        if (!mapped) {
          append("null", out_);
          break;
        }
        const ObjectId id = *mapped;
        append_integer(id.number, out_);
        out_.push_back(' ');
        append_integer(id.generation, out_);
        append(" R", out_);
        break;
      }
    }
  }

  // Writes the rest of every open array and dictionary, innermost first.
  void finish() {
    // For [1 [2] 3] the outer frame writes "1", then opens the inner one; the loop finishes that
    // with "2" and "]" before it returns to the outer frame for "3".
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.array) {
        if (frame.next == frame.array->size()) {
          out_.push_back(']');
          frames_.pop_back();
          continue;
        }
        if (frame.next > 0) out_.push_back(' ');
        // next advances before the call, as the value may push a frame and leave this reference
        // dangling. The loop fetches the top frame again on each pass.
        write_value((*frame.array)[frame.next++]);
        continue;
      }
      const std::vector<Dictionary::Entry>& entries = frame.dict->iter();
      if (frame.next == entries.size()) {
        close_dictionary(frame);
        frames_.pop_back();
        continue;
      }
      const auto& [key, value] = entries[frame.next++];
      // Nothing separates an entry from the one before, because the slash of the key ends the
      // previous value: "<</A 1/B 2>>".
      write_name(key, out_);
      out_.push_back(' ');
      // Replaces whatever value the dictionary holds, a reference included, so /Length always fits
      // the data that follows. A /Length in a nested plain dictionary has no stream in its frame
      // and is written like any other entry.
      if (frame.stream && base::as_chars(key) == names::kLength) {
        append_integer(static_cast<std::int64_t>(frame.stream->data.size()), out_);
        frame.length_written = true;
        continue;
      }
      write_value(value);
    }
  }

  // Must run before the frame is popped, since it reads the frame in place.
  void close_dictionary(const Frame& frame) {
    if (frame.stream && !frame.length_written) {
      write_name(base::as_bytes(names::kLength), out_);
      out_.push_back(' ');
      append_integer(static_cast<std::int64_t>(frame.stream->data.size()), out_);
    }
    append(">>", out_);
    if (!frame.stream) return;
    append("\nstream\n", out_);
    const base::ByteSpan data = frame.stream->data.bytes();
    out_.insert(out_.end(), data.begin(), data.end());
    // The newline before "endstream" is not part of the data and is not counted in /Length.
    append("\nendstream", out_);
  }

  base::ByteVec& out_;
  const ReferenceMapping* mapping_;
  std::vector<Frame> frames_;
};

}  // namespace

void write_dictionary(const Dictionary& dict, base::ByteVec& out) { NestedWriter(out).write(dict, nullptr); }

void write_stream(const Stream& stream, base::ByteVec& out) { NestedWriter(out).write(stream.dict, &stream); }

void write_object(const Object& object, base::ByteVec& out) { NestedWriter(out).write(object); }

void write_object(const Object& object, const ReferenceMapping& mapping, base::ByteVec& out) {
  NestedWriter(out, &mapping).write(object);
}

namespace {

// The object's number is the first thing appended, so the size of out before the call is the
// offset for its cross-reference entry; callers record it first.
void write_indirect_with(std::uint32_t number, std::uint16_t generation, const Object& object,
                         const ReferenceMapping* mapping, base::ByteVec& out) {
  append_integer(number, out);
  out.push_back(' ');
  append_integer(generation, out);
  append(" obj\n", out);
  NestedWriter(out, mapping).write(object);
  append("\nendobj\n", out);
}

}  // namespace

void write_indirect(std::uint32_t number, std::uint16_t generation, const Object& object, base::ByteVec& out) {
  write_indirect_with(number, generation, object, nullptr, out);
}

// The mapping applies to references inside the object only; number and generation are written as
// given and must already be the new ones.
void write_indirect(std::uint32_t number, std::uint16_t generation, const Object& object,
                    const ReferenceMapping& mapping, base::ByteVec& out) {
  write_indirect_with(number, generation, object, &mapping, out);
}

}  // namespace vl::cos::writer
