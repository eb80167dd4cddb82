/*
 * Copies a value recursively and puts the target's content in place of each reference. One Copier
 * serves one top-level call, since its node count and its path of open references cover the whole
 * copy. Cycles and excess depth cost only the value concerned, but a spent budget ends the entire
 * copy.
 */
#include "direct_copy.hpp"

#include <algorithm>
#include <vector>

#include "xfdf/limits.hpp"

namespace vl::xfdf::detail {

namespace {

class Copier {
 public:
  explicit Copier(const cos::Document& source) : source_(source) {}

  // Numbers of the objects being resolved right now, used as a stack. An object met again on
  // another branch is no cycle and is copied a second time.
  std::vector<std::uint32_t> path;

  // False once the node budget is spent.
  bool copy(const cos::Object& value, int depth, cos::Object& out) {
    if (++nodes_ > kMaxCopyNodes) return false;
    // Following a reference uses a level too: an array behind a reference at depth 1 is copied at
    // depth 2.
    if (depth > kMaxCopyDepth) {
      out = cos::Object();
      return true;
    }
    if (auto id = value.as_reference()) {
      if (std::find(path.begin(), path.end(), id->number) != path.end()) {
        out = cos::Object();
        return true;
      }
      const auto target = source_.object(id->number);
      path.push_back(id->number);
      const bool ok = copy(*target, depth + 1, out);
      path.pop_back();
      return ok;
    }
    switch (value.kind()) {
      case cos::Object::Kind::Stream: out = cos::Object(); return true;
      case cos::Object::Kind::Array: {
        cos::Object::Array array(value.as_array()->size());
        for (std::size_t i = 0; i < array.size(); ++i) {
          if (!copy((*value.as_array())[i], depth + 1, array[i])) return false;
        }
        out = cos::Object(std::move(array));
        return true;
      }
      case cos::Object::Kind::Dictionary: {
        cos::Dictionary dict;
        for (const auto& [key, entry] : value.as_dict()->iter()) {
          cos::Object copied;
          if (!copy(entry, depth + 1, copied)) return false;
          dict.set(cos::KeyView(key), std::move(copied));
        }
        out = cos::Object(std::move(dict));
        return true;
      }
      default: out = value; return true;
    }
  }

 private:
  const cos::Document& source_;
  std::size_t nodes_ = 0;
};

}  // namespace

std::optional<cos::Object> copy_direct(const cos::Document& source, const cos::Object& value,
                                       std::optional<cos::ObjectId> self) {
  Copier copier(source);
  // With self 7, a "7 0 R" anywhere inside becomes null instead of a second copy of the comment.
  if (self) copier.path.push_back(self->number);
  cos::Object out;
  if (!copier.copy(value, 0, out)) return std::nullopt;
  return out;
}

}  // namespace vl::xfdf::detail
