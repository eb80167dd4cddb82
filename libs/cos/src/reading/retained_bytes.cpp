#include "reading/retained_bytes.hpp"

namespace vl::cos::detail {

namespace {

// A hash node, a shared-object control block and the allocator's headers:
// what storing one entry costs beyond the value.
constexpr std::uint64_t kEntryOverhead = 96;
// Bytes per (number, offset) pair of an object stream's member list.
constexpr std::uint64_t kBytesPerMember = 16;

// Heap bytes below object (its own node is counted by whoever holds it).
std::uint64_t heap_bytes(const Object& object, const base::ReadOnlyBytes* file_bytes) {
  const auto dictionary = [&](const Dictionary& dict) {
    std::uint64_t sum = dict.iter().capacity() * sizeof(Dictionary::Entry);
    for (const auto& [key, value] : dict) sum += key.capacity() + heap_bytes(value, file_bytes);
    return sum;
  };
  switch (object.kind()) {
    case Object::Kind::String: return object.as_string()->bytes.capacity();
    case Object::Kind::Name: return object.as_name()->capacity();
    case Object::Kind::Array: {
      const Object::Array& array = *object.as_array();
      std::uint64_t sum = array.capacity() * sizeof(Object);
      for (const Object& e : array) sum += heap_bytes(e, file_bytes);
      return sum;
    }
    case Object::Kind::Dictionary: return dictionary(*object.as_dict());
    case Object::Kind::Stream: {
      const Stream& s = *object.as_stream();
      const std::uint64_t data = s.data.buffer().get() == file_bytes ? 0 : s.data.size();
      return sizeof(Stream) + data + dictionary(s.dict);  // the stream is held out of line
    }
    default: return 0;
  }
}

}  // namespace

std::uint64_t retained_bytes(const Object& object, const base::ReadOnlyBytes* file_bytes) {
  return kEntryOverhead + sizeof(Object) + heap_bytes(object, file_bytes);
}

std::uint64_t retained_bytes(const ObjectStream& stream) {
  return kEntryOverhead + stream.decoded->size() + kBytesPerMember * stream.members.size();
}

std::uint64_t retained_bytes(const Error& error) {
  // Its text stands for the strings it holds.
  return kEntryOverhead + sizeof(Error) + error.fmt().size();
}

}  // namespace vl::cos::detail
