// Reading page content for the XObject names it draws: the names each
// /XObject dictionary is used with, and the dictionaries that must stay
// whole because content drawing with them could not be read.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "prune/resource_keys.hpp"

namespace vl::organize::prune {

struct ScanState {
  std::unordered_map<XObjectKey, std::unordered_set<std::string>> names_in_use;
  std::unordered_set<XObjectKey> kept_whole;
  // The resource dictionaries content was read with, each once: what they
  // hold besides forms (patterns, soft masks, Type3 fonts) is drawn by
  // streams not read here.
  std::vector<Resources> scanned_resources;
};

class ContentScanner {
 public:
  explicit ContentScanner(const cos::Document& document) : document_(document) {}

  // Content drawn with the resources at a depth of forms (page content: 0).
  void scan(base::ByteSpan content, const Resources& resources, std::size_t depth);
  // Content that could not be read: its /XObject dictionary stays whole.
  void keep_whole(const Resources& resources);

  ScanState& state() { return state_; }

 private:
  void scan_form(const cos::Resolved<cos::Object>& form, cos::ObjectId id, const Resources& invoking,
                 std::size_t depth);
  bool has_type3_font_without_resources(const Resources& resources) const;

  const cos::Document& document_;
  ScanState state_;
  std::unordered_set<ResourcesKey> scanned_keys_;
  // Each (form, resources) pair at the smallest depth it was read at: a
  // form invoked again, or by itself, is read again only nearer the page.
  struct FormVisit {
    cos::ObjectId form;
    ResourcesKey resources;
    bool operator==(const FormVisit&) const = default;
  };
  struct FormVisitHash {
    std::size_t operator()(const FormVisit& v) const noexcept {
      return std::hash<cos::ObjectId>{}(v.form) ^ (std::hash<ResourcesKey>{}(v.resources) << 1);
    }
  };
  std::unordered_map<FormVisit, std::size_t, FormVisitHash> form_depths_;
};

// The decoded content of a page's /Contents (streams of an array joined,
// each followed by a line feed); none when any stream fails to decode.
std::optional<base::ByteVec> page_content(const cos::Document& document, const cos::Object& contents);

}  // namespace vl::organize::prune
