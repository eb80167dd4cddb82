// From a bookmark's destination to a page index, named destinations
// included, and the view a destination asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::organize::outline::detail {

// The document's named destinations: the /Names /Dests name tree, read once
// on first use (first entry of a name wins), then the catalog's /Dests.
class NamedDestinations {
 public:
  explicit NamedDestinations(const cos::Document& document) : document_(document) {}
  // The value stored for the name, as stored.
  std::optional<cos::Object> find(base::ByteSpan name);

 private:
  const cos::Document& document_;
  std::optional<std::unordered_map<std::string, cos::Object>> tree_;
};

// Built once per read: the page list's ids and positions (none when the
// page list cannot be read) and the named destinations.
class DestinationResolver {
 public:
  explicit DestinationResolver(const cos::Document& document);

  // The page index a destination leads to, following names and /D
  // dictionaries at most kMaxDestinationDepth steps from depth.
  std::optional<std::uint64_t> page(const cos::Object* destination, std::uint8_t depth = 0);
  NamedDestinations& named() { return names_; }

 private:
  const cos::Document& document_;
  std::vector<cos::ObjectId> pages_;
  std::unordered_map<cos::ObjectId, std::uint64_t> index_;
  NamedDestinations names_;
};

// The view of a destination, the elements after the page (/FitH 720), when
// its array has the length its view name asks for; none otherwise.
std::optional<cos::Object::Array> destination_view(const cos::Document& document, NamedDestinations& named,
                                                   const cos::Object* destination, std::uint8_t depth = 0);

}  // namespace vl::organize::outline::detail
