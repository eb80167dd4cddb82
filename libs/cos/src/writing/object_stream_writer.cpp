#include "writing/object_stream_writer.hpp"

#include <charconv>

#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/writer.hpp"
#include "writing/object_collection.hpp"
#include "writing/save_steps.hpp"

namespace vl::cos::detail {

namespace {

void append_decimal(std::uint64_t value, base::ByteVec& out) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  out.insert(out.end(), digits, res.ptr);
}

}  // namespace

base::Status<Error> ObjectStreamWriter::add(std::uint32_t number, base::ByteSpan text) {
  if (count_ > 0 && body_.size() + text.size() + 1 > kObjectStreamBody) VL_CHECK(flush());
  append_decimal(number, header_);
  header_.push_back(' ');
  append_decimal(body_.size(), header_);
  header_.push_back(' ');
  body_.insert(body_.end(), text.begin(), text.end());
  body_.push_back('\n');
  entries_.set(number, XrefEntry::in_object_stream(next_free_, count_));
  ++count_;
  if (count_ >= kObjectStreamMembers || body_.size() >= kObjectStreamBody) VL_CHECK(flush());
  return base::Unit{};
}

base::Status<Error> ObjectStreamWriter::flush() {
  if (count_ == 0) return base::Unit{};
  const std::uint32_t number = next_free_;
  VL_TRY(next_free_, next_object_number(number));

  Dictionary dict = Dictionary::from_iter({{names::kType, Object::name(names::kObjStm)},
                                           {names::kN, Object(static_cast<std::int64_t>(count_))},
                                           {names::kFirst, Object(static_cast<std::int64_t>(header_.size()))}});
  header_.insert(header_.end(), body_.begin(), body_.end());
  Object stream(Stream::new_compressed(std::move(dict), header_));
  entries_.set(number, XrefEntry::in_file(out_.size(), 0));
  writer::write_indirect(number, 0, encrypt_for_write(security_, std::nullopt, number, 0, std::move(stream)), out_);

  header_.clear();
  body_.clear();
  count_ = 0;
  return base::Unit{};
}

}  // namespace vl::cos::detail
