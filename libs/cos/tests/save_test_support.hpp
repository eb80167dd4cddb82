// Helpers of the save tests: saving that must succeed, and reading the
// saved bytes back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/save_options.hpp"

namespace vl::cos::test {

inline SaveOptions table_options() {
  SaveOptions options;
  options.object_streams = false;
  return options;
}

inline SavedFile save_ok(const Document& doc, const SaveOptions& options = {}) {
  auto saved = doc.save(options);
  if (!saved.ok()) {
    ADD_FAILURE() << "save failed: " << saved.error().fmt();
    return {};
  }
  return std::move(saved).value();
}

inline SavedFile save_incremental_ok(const Document& doc, const SaveOptions& options = {}) {
  auto saved = doc.save_incremental(options);
  if (!saved.ok()) {
    ADD_FAILURE() << "incremental save failed: " << saved.error().fmt();
    return {};
  }
  return std::move(saved).value();
}

// Loads saved bytes; a file that needed repair fails the test, since every
// save must produce cross-reference data that reads cleanly.
inline Document reload(const base::ByteVec& bytes) {
  auto doc = Document::load(std::make_shared<const base::ReadOnlyBytes>(bytes));
  if (!doc.ok()) {
    ADD_FAILURE() << "saved file does not load: " << doc.error().fmt();
    return Document::new_document();
  }
  EXPECT_FALSE(doc->xref_offsets().empty()) << "saved file needed a repair";
  return std::move(doc).value();
}

inline std::string as_text(const base::ByteVec& bytes) { return std::string(base::as_chars(bytes)); }

// The text with the 32 hex digits of both /ID elements replaced by X: a new
// document's identifier is fresh on every save.
inline std::string id_masked(std::string text) {
  const std::string mark = "/ID [<";
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return text;
  text.replace(at + mark.size(), 32, 32, 'X');
  text.replace(at + mark.size() + 35, 32, 32, 'X');
  return text;
}

// Compares the objects reachable from /Root (and /Info when it is a
// reference) of a document and of its saved copy. References are paired as
// they are met, so renumbering is allowed but must be consistent; a value
// that resolves to null counts as absent (a save writes references to
// unreadable objects as null); numbers compare by value (whole reals are
// written as integers); streams compare their stored bytes and
// dictionaries without /Length.
class SameObjects {
 public:
  SameObjects(const Document& expected, const Document& actual) : expected_(expected), actual_(actual) {}

  // Empty when everything matches, else the first difference.
  std::string run() {
    for (const char* key : {"Root", "Info"}) {
      const Object* x = expected_.trailer().get(key);
      if (x == nullptr || !x->as_reference()) continue;
      const Object* y = actual_.trailer().get(key);
      if (!same(*x, y ? *y : Object(), std::string("trailer /") + key)) return failure_;
    }
    while (!queue_.empty()) {
      const auto [x, y] = queue_.front();
      queue_.pop_front();
      ++compared_;
      if (!same_value(*expected_.object(x.number), *actual_.object(y), "object " + x.fmt())) return failure_;
    }
    return "";
  }

  std::size_t compared() const { return compared_; }

 private:
  bool fail(const std::string& where, const std::string& what) {
    failure_ = where + ": " + what;
    return false;
  }

  const Object& resolved(const Document& doc, const Object& value, Document::ObjectPtr& hold) {
    const std::optional<ObjectId> id = value.as_reference();
    if (!id) return value;
    hold = doc.object(id->number);
    return *hold;
  }

  bool same(const Object& x, const Object& y, const std::string& where) {
    const auto rx = x.as_reference();
    const auto ry = y.as_reference();
    Document::ObjectPtr hx, hy;
    const Object& vx = resolved(expected_, x, hx);
    const Object& vy = resolved(actual_, y, hy);
    if (vx.is_null() || vy.is_null()) return (vx.is_null() && vy.is_null()) || fail(where, "null on one side");
    if (!rx || !ry) return same_value(vx, vy, where);
    const auto [it, inserted] = pairs_.emplace(*rx, ry->number);
    if (!inserted) return it->second == ry->number || fail(where, "references pair differently");
    queue_.emplace_back(*rx, ry->number);
    return true;
  }

  bool same_value(const Object& x, const Object& y, const std::string& where) {
    if (x.kind() != y.kind()) {
      // The writer puts whole reals as integers.
      const auto fx = x.as_f64();
      const auto fy = y.as_f64();
      return (fx && fy && *fx == *fy) || fail(where, "kinds differ");
    }
    switch (x.kind()) {
      case Object::Kind::String: return x.as_string()->bytes == y.as_string()->bytes || fail(where, "strings differ");
      case Object::Kind::Array: {
        const auto& ax = *x.as_array();
        const auto& ay = *y.as_array();
        if (ax.size() != ay.size()) return fail(where, "array lengths differ");
        for (std::size_t i = 0; i < ax.size(); ++i) {
          if (!same(ax[i], ay[i], where + "[" + std::to_string(i) + "]")) return false;
        }
        return true;
      }
      case Object::Kind::Dictionary: return same_dict(*x.as_dict(), *y.as_dict(), where);
      case Object::Kind::Stream: {
        const auto bx = x.as_stream()->data.bytes();
        const auto by = y.as_stream()->data.bytes();
        if (!std::equal(bx.begin(), bx.end(), by.begin(), by.end())) return fail(where, "stream data differs");
        return same_dict(x.as_stream()->dict, y.as_stream()->dict, where);
      }
      default: return x == y || fail(where, "values differ");
    }
  }

  // Keys present (not resolving to null) on each side, /Length left out.
  std::map<std::string, const Object*> keys(const Document& doc, const Dictionary& dict) {
    std::map<std::string, const Object*> out;
    for (const auto& [key, value] : dict) {
      const std::string k(base::as_chars(key));
      Document::ObjectPtr hold;
      if (k != "Length" && !resolved(doc, value, hold).is_null()) out.emplace(k, &value);
    }
    return out;
  }

  bool same_dict(const Dictionary& x, const Dictionary& y, const std::string& where) {
    const auto kx = keys(expected_, x);
    const auto ky = keys(actual_, y);
    for (const auto& [k, v] : kx) {
      const auto it = ky.find(k);
      if (it == ky.end()) return fail(where, "key /" + k + " missing in the saved file");
      if (!same(*v, *it->second, where + "/" + k)) return false;
    }
    return kx.size() == ky.size() || fail(where, "extra keys in the saved file");
  }

  const Document& expected_;
  const Document& actual_;
  std::map<ObjectId, std::uint32_t> pairs_;
  std::deque<std::pair<ObjectId, std::uint32_t>> queue_;
  std::size_t compared_ = 0;
  std::string failure_;
};

}  // namespace vl::cos::test
