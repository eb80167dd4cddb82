// Reading link annotations: where each link of a document leads and how it
// looks, and finding web addresses in page text so that they can become
// links.
//
// Pure reading of a document nobody changes meanwhile; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "annot/rgb.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "cos/rect.hpp"

namespace vl::annot::links {

// Where a link leads: a page of this document, a web address, or anything
// else, described by a short text ("no action", "named destination", or
// the type name of another action such as "Launch").
struct LinkTarget {
  struct Page {
    std::size_t index = 0;  // 0-based, always a page of the document
    bool operator==(const Page&) const = default;
  };
  struct Uri {
    std::string text;
    bool operator==(const Uri&) const = default;
  };
  struct Other {
    std::string description;
    bool operator==(const Other&) const = default;
  };
  std::variant<Page, Uri, Other> value;

  bool operator==(const LinkTarget&) const = default;
};

// What a viewer shows while the link is pressed (H: N, I, O, P).
enum class HighlightMode : std::uint8_t { None, Invert, Outline, Inset };

// How a link looks.
struct LinkStyle {
  Rgb color{0, 0, 1};
  double width = 1;  // of the border when there is one; 1 otherwise
  HighlightMode highlight = HighlightMode::Invert;
  bool border = false;
  bool dashed = false;
  bool underline = false;

  bool operator==(const LinkStyle&) const = default;
};

// One link annotation of a document.
struct LinkInfo {
  std::size_t page = 0;   // 0-based
  std::size_t index = 0;  // position in the page's Annots
  std::optional<cos::ObjectId> id;  // none for a dictionary written into Annots
  cos::Rect rect;                   // normalised
  LinkTarget target;
  LinkStyle style;
};

// A web address found in text: characters start..end (exclusive) and the
// address to link to ("http://" put in front of a lower-case "www.").
struct WebAddress {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string address;

  bool operator==(const WebAddress&) const = default;
};

// Every Annots entry of every page that resolves to a dictionary with
// Subtype Link and a Rect of four numbers, in page and Annots order. Never
// fails: a document without a page tree has no links.
std::vector<LinkInfo> list_links(const cos::Document& document);

// Dest (a page, else "named destination"); else A: URI with its text,
// GoTo with its D, any other action type by name, "no action" without one.
// pages is the document's page list in order.
LinkTarget read_target(const cos::Document& document, std::span<const cos::ObjectId> pages,
                       const cos::Dictionary& link);

// Width from BS W, else Border's third number (no border at 0 or below);
// dashed or underlined by BS S; colour from C when it holds three numbers,
// else blue; highlight from H (Invert when missing or unknown).
LinkStyle read_style(const cos::Document& document, const cos::Dictionary& link);

// The numbers of the resolved array value (elements resolved, numbers
// kept, anything else skipped); empty when value is missing or not an
// array.
std::vector<double> read_numbers(const cos::Document& document, const cos::Object* value);

// Web addresses starting with http://, https:// or www. (any ASCII case)
// after a character that is not a letter or digit, running to white space
// or a bracket or quote, without trailing . , ; : ! ?; accepted when longer
// than 6 bytes and holding a full stop. Positions count characters.
std::vector<WebAddress> find_web_addresses(std::u32string_view text);

}  // namespace vl::annot::links
