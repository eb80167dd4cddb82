// The object grammar: tokens, direct objects, streams and indirect objects.
// Hand-written recursive descent; every rule yields a value, a mismatch (the
// caller may try another alternative) or a failure (the whole parse ends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

namespace parser {

enum class Outcome { Value, Mismatch, Failure };

// A cursor over the input; rules advance `pos` only when they yield a value.
class Grammar {
 public:
  explicit Grammar(base::ByteSpan input, std::size_t pos = 0) : in_(input), pos_(pos) {}

  std::size_t pos() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }
  base::ByteSpan input() const { return in_; }
  bool at_end() const { return pos_ >= in_.size(); }

  // White space and comments, possibly none.
  void space();
  // Skips `text` when it comes next.
  bool tag(std::string_view text);
  // CR LF, LF or CR.
  bool end_of_line();
  // Unsigned decimal digits that fit `max`.
  std::optional<std::uint64_t> unsigned_number(std::uint64_t max);

  Outcome integer(Object& out);
  Outcome real(Object& out);
  Outcome name(base::ByteVec& out);
  Outcome literal_string(Object& out);
  Outcome hex_string(Object& out);
  // Object number, white space, generation, white space.
  Outcome object_id(ObjectId& out);
  Outcome reference(Object& out);
  // Children of arrays and dictionaries get `child_budget`.
  Outcome array(Object& out, int child_budget);
  Outcome dictionary(Dictionary& out, int child_budget);
  // One direct object whose composite children are read with `child_budget`.
  Outcome direct_object(Object& out, int child_budget);
  // The depth-checked rule: fails at once with budget 0.
  Outcome checked_object(Object& out, int budget);

 private:
  Outcome literal_body(base::ByteVec& out, int paren_budget);

  base::ByteSpan in_;
  std::size_t pos_;
  // Entries of the dictionaries being read, innermost last: each dictionary
  // is built once at its full size instead of growing entry by entry.
  std::vector<Dictionary::Entry> entries_;
  // The same for the items of arrays being read.
  std::vector<Object> items_;
  // The dictionary key being read.
  base::ByteVec key_;
};

// Answers the integer an indirect /Length names, or none when it cannot be
// read (the loader fetches the object, guarded against cycles).
using LengthResolver = std::function<std::optional<std::int64_t>(ObjectId)>;

// How the stream rule may complete a stream whose /Length is wrong or given
// by reference.
struct StreamContext {
  LengthResolver length;                    // empty: an indirect /Length is not available
  std::optional<std::size_t> end_boundary;  // position where the next object begins
  bool allow_recovery = true;
};

// One direct object (no stream) with a fresh nesting budget.
std::optional<Object> direct_object(base::ByteSpan bytes);

// The indirect object starting at `offset` of `file` (positions in the
// result, such as a stream's start_position, are positions in `file`).
// Any mismatch or failure is IndirectObject(offset); another id than
// `expected` is ObjectIdMismatch.
Result<std::pair<ObjectId, Object>> indirect_object(base::ByteSpan file, std::size_t offset,
                                                    std::optional<ObjectId> expected, const StreamContext& context);

}  // namespace parser
}  // namespace vl::murrelet
