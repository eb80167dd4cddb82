#include "structure/convert.hpp"

#include <string_view>

#include "render/limits.hpp"

namespace vl::render::structure {

namespace {

murrelet::Error recursion_limit() { return murrelet::Error::plain(murrelet::Error::Kind::RecursionLimit); }

}  // namespace

murrelet::Result<murrelet::Object> convert_object(const cos::Object& object, int depth) {
  using Kind = cos::Object::Kind;
  if (depth > kMaxConvertDepth) return base::err(recursion_limit());
  const cos::Object::Variant& v = object.value();
  switch (object.kind()) {
    case Kind::Null: return murrelet::Object::null();
    case Kind::Boolean: return murrelet::Object::boolean(std::get<bool>(v));
    case Kind::Integer: return murrelet::Object::integer(std::get<std::int64_t>(v));
    case Kind::Real: return murrelet::Object::real(static_cast<float>(std::get<double>(v)));
    case Kind::String: {
      const cos::PdfString& s = std::get<cos::PdfString>(v);
      return murrelet::Object::string(s.bytes,
                                      s.hex ? murrelet::StringFormat::Hexadecimal : murrelet::StringFormat::Literal);
    }
    case Kind::Name: return murrelet::Object::name(*object.as_name());
    case Kind::Array: {
      murrelet::Object::Array items;
      items.reserve(object.as_array()->size());
      for (const cos::Object& element : *object.as_array()) {
        VL_TRY(murrelet::Object item, convert_object(element, depth + 1));
        items.push_back(std::move(item));
      }
      return murrelet::Object::array(std::move(items));
    }
    case Kind::Dictionary: {
      VL_TRY(murrelet::Dictionary dict, convert_dictionary(*object.as_dict(), depth + 1));
      return murrelet::Object::dictionary(std::move(dict));
    }
    case Kind::Stream: {
      const cos::Stream& stream = *object.as_stream();
      VL_TRY(murrelet::Dictionary dict, convert_dictionary(stream.dict, depth + 1));
      const base::ByteSpan raw = stream.data.bytes();
      return murrelet::Object::stream(murrelet::Stream(std::move(dict), base::ByteVec(raw.begin(), raw.end())));
    }
    case Kind::Reference: {
      const cos::ObjectId id = *object.as_reference();
      return murrelet::Object::reference(murrelet::ObjectId{id.number, id.generation});
    }
  }
  return murrelet::Object::null();
}

murrelet::Result<murrelet::Dictionary> convert_dictionary(const cos::Dictionary& dictionary, int depth) {
  if (depth > kMaxConvertDepth) return base::err(recursion_limit());
  murrelet::Dictionary out;
  for (const auto& [key, value] : dictionary.iter()) {
    VL_TRY(murrelet::Object converted, convert_object(value, depth + 1));
    out.set(base::as_chars(key), std::move(converted));
  }
  return out;
}

}  // namespace vl::render::structure
