// Support for the tests of copying between documents: targets whose own
// object numbers cannot be mistaken for a source's, and a way to read what
// a copy wrote without depending on the numbers it chose.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "cos/document.hpp"
#include "test_document.hpp"

namespace vl::organize::test {

// Objects the target makes start at this number; the hand-written sources
// stay below it.
inline constexpr std::uint32_t kFirstTargetNumber = 500;

// A new document (catalog and page tree as objects 1 and 2) whose next
// object gets kFirstTargetNumber.
inline cos::Document target_document() {
  cos::Document target = cos::Document::new_document();
  target.set_object(kFirstTargetNumber - 1, 0, cos::Object(0));
  return target;
}

// Fails for a reference in the target that can only be a source number.
inline void expect_no_source_numbers(const cos::Document& target) {
  for (const std::uint32_t number : target.object_numbers()) {
    target.object(number)->for_each_reference([&](cos::ObjectId id) {
      EXPECT_TRUE(id.number <= 2 || id.number >= kFirstTargetNumber)
          << "object " << number << " refers to " << id.fmt() << ": " << text_of(target, number);
    });
  }
}

// The value with every reference replaced by the object it names, as PDF
// text; a reference met again inside itself reads as /Cycle.
inline cos::Object inlined(const cos::Document& document, const cos::Object& value,
                           std::unordered_set<std::uint32_t>& open) {
  switch (value.kind()) {
    case cos::Object::Kind::Reference: {
      const std::uint32_t number = value.as_reference()->number;
      if (!open.insert(number).second) return cos::Object::name("Cycle");
      cos::Object resolved = inlined(document, *document.object(number), open);
      open.erase(number);
      return resolved;
    }
    case cos::Object::Kind::Array: {
      cos::Object::Array array;
      for (const cos::Object& e : *value.as_array()) array.push_back(inlined(document, e, open));
      return array;
    }
    case cos::Object::Kind::Dictionary: {
      cos::Dictionary dict = *value.as_dict();
      dict.for_each_mut([&](const base::ByteVec&, cos::Object& v) { v = inlined(document, v, open); });
      return dict;
    }
    default: return value;
  }
}

inline std::string inlined_text(const cos::Document& document, const cos::Object& value) {
  std::unordered_set<std::uint32_t> open;
  return serialize(inlined(document, value, open));
}

inline std::string inlined_text(const cos::Document& document, cos::ObjectId id) {
  return inlined_text(document, cos::Object(id));
}

// A Flate stream of `repeat` copies of text with its last bytes cut off:
// strict decoding fails on it, tolerant decoding gives a part.
inline cos::Stream truncated_flate(std::string_view text, int repeat) {
  std::string content;
  for (int i = 0; i < repeat; ++i) content += text;
  const cos::Stream whole = cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(content));
  const base::ByteSpan bytes = whole.data.bytes();
  return cos::Stream(whole.dict, base::ByteVec(bytes.begin(), bytes.end() - 8));
}

}  // namespace vl::organize::test
