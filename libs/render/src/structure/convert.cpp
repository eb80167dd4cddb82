/*
 * Rebuilds a murrelet object tree as cos objects, one case per kind. convert_object and
 * convert_dictionary call each other for nested values and pass the depth along, so both stop at
 * the same limit. The first failure inside a container ends the whole conversion, and no partial
 * tree is handed back.
 */
#include "structure/convert.hpp"

#include "render/limits.hpp"

namespace vl::render::structure {

namespace {

murrelet::Error recursion_limit() { return murrelet::Error::plain(murrelet::Error::Kind::RecursionLimit); }

}  // namespace

murrelet::Result<cos::Object> convert_object(const murrelet::Object& object, int depth) {
  using Kind = murrelet::Object::Kind;
  // A depth equal to the limit still passes. The check comes before the switch, so even a null
  // nested too deep is refused.
  if (depth > kMaxConvertDepth) return base::err(recursion_limit());
  switch (object.kind()) {
    case Kind::Null: return cos::Object();
    case Kind::Boolean: return cos::Object(*object.get_if<bool>());
    case Kind::Integer: return cos::Object(*object.get_if<std::int64_t>());
    // Widened exactly, so that reading it back as a float gives the value read.
    case Kind::Real: return cos::Object(static_cast<double>(*object.get_if<float>()));
    case Kind::String: {
      const auto& s = *object.get_if<murrelet::Object::String>();
      // The flag keeps whether the string was written in hexadecimal.
      return cos::Object(cos::PdfString{s.bytes, s.format == murrelet::StringFormat::Hexadecimal});
    }
    case Kind::Name: return cos::Object::name(base::ByteSpan(object.get_if<murrelet::Object::Name>()->bytes));
    case Kind::Array: {
      const murrelet::Object::Array& array = *object.get_if<murrelet::Object::Array>();
      cos::Object::Array items;
      items.reserve(array.size());
      for (const murrelet::Object& element : array) {
        VL_TRY(cos::Object item, convert_object(element, depth + 1));
        items.push_back(std::move(item));
      }
      return cos::Object(std::move(items));
    }
    case Kind::Dictionary: {
      VL_TRY(cos::Dictionary dict, convert_dictionary(*object.get_if<murrelet::Dictionary>(), depth + 1));
      return cos::Object(std::move(dict));
    }
    case Kind::Stream: {
      const murrelet::Stream& stream = *object.get_if<murrelet::Stream>();
      VL_TRY(cos::Dictionary dict, convert_dictionary(stream.dict, depth + 1));
      return cos::Object(cos::Stream(std::move(dict), stream.content));
    }
    case Kind::Reference: {
      const murrelet::ObjectId id = *object.get_if<murrelet::ObjectId>();
      // References are carried over as number and generation and not followed, so objects that
      // refer to each other in a circle cannot make this recurse.
      return cos::Object(cos::ObjectId{id.number, id.generation});
    }
  }
  // Reached only for a kind outside the cases above, which becomes null.
  return cos::Object();
}

murrelet::Result<cos::Dictionary> convert_dictionary(const murrelet::Dictionary& dictionary, int depth) {
  if (depth > kMaxConvertDepth) return base::err(recursion_limit());
  cos::Dictionary out;
  for (const auto& entry : dictionary) {
    VL_TRY(cos::Object converted, convert_object(entry.value, depth + 1));
    out.set(entry.key, std::move(converted));
  }
  return out;
}

}  // namespace vl::render::structure
