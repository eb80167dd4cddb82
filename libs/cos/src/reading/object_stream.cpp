// Decoding object streams (/Type /ObjStm) and listing their members.
#include <algorithm>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "reading/load_context.hpp"
#include "reading/retained_bytes.hpp"

namespace vl::cos {

void ObjectStream::index_members() {
  by_number.clear();
  by_number.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    by_number.emplace_back(members[i].first, static_cast<std::uint32_t>(i));
  }
  std::sort(by_number.begin(), by_number.end());
}

std::optional<std::uint64_t> ObjectStream::position_of(std::uint32_t number, std::uint32_t index) const {
  if (index < members.size() && members[index].first == number) return members[index].second;
  const auto first = std::lower_bound(by_number.begin(), by_number.end(), std::make_pair(number, std::uint32_t{0}));
  if (first == by_number.end() || first->first != number) return std::nullopt;
  return members[first->second].second;
}

base::Result<std::shared_ptr<const ObjectStream>, Error> Document::object_stream(std::uint32_t number,
                                                                                 detail::LoadContext& ctx) const {
  VL_TRY(auto cached, object_stream_cache_->find(number));
  if (cached) return cached;
  // The full read path: a container inside another object stream, or one
  // replaced in the change table, is found like any object, and a loop of
  // containers ends in the cycle guard.
  VL_TRY(ObjectPtr container, try_object_in(number, ctx));
  const Stream* stream = container->as_stream();
  if (!stream) return base::err(Error(Error::MissingObject{number}));
  const std::int64_t n =
      std::clamp<std::int64_t>(stream->dict.get_i64(names::kN).value_or(0), 0, kMaxObjectStreamMembers);
  const std::int64_t first = std::max<std::int64_t>(stream->dict.get_i64(names::kFirst).value_or(0), 0);
  VL_TRY(base::ByteVec decoded, stream->decoded_content_limited(decode_limit_));

  auto result = std::make_shared<ObjectStream>();
  // /N is only a claim: each pair takes at least four bytes ("1 0 "), so
  // the data bounds what can really be there.
  result->members.reserve(
      static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), decoded.size() / 4 + 1)));
  ObjectParser parser(decoded);
  for (std::int64_t k = 0; k < n; ++k) {
    auto member = parser.parse_object();
    if (!member.ok() || member->kind() != Object::Kind::Integer) break;
    auto offset = parser.parse_object();
    if (!offset.ok() || offset->kind() != Object::Kind::Integer) break;
    const auto member_number = static_cast<std::uint32_t>(std::max<std::int64_t>(*member->as_i64(), 0));
    const auto position =
        static_cast<std::uint64_t>(first) + static_cast<std::uint64_t>(std::max<std::int64_t>(*offset->as_i64(), 0));
    result->members.emplace_back(member_number, position);
  }
  result->index_members();
  result->decoded = std::make_shared<const base::ReadOnlyBytes>(std::move(decoded));
  std::shared_ptr<const ObjectStream> shared = std::move(result);
  VL_CHECK(object_stream_cache_->insert(number, shared, detail::retained_bytes(*shared)));
  return shared;
}

}  // namespace vl::cos
