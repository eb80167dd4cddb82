// Link annotations: where each link of a document leads and how it looks;
// adding, changing, deleting and removing links; and finding web addresses
// in page text so that they can become links. A link leads to a page of the
// document or to a web address; other destinations and actions are shown by
// a short description, never written.
//
// Reading calls may run on many threads at once for a document nobody
// changes meanwhile; writing calls need the document alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "annot/error.hpp"
#include "annot/rgb.hpp"
#include "base/result.hpp"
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
enum class LinkHighlight : std::uint8_t { None, Invert, Outline, Inset };
// "N", "I", "O" or "P".
std::string_view pdf_name(LinkHighlight highlight);
// "None", "Invert", "Outline" or "Inset".
std::string_view label(LinkHighlight highlight);

// How a link looks; default-constructed: blue, width 1, inverted while
// pressed, no visible border.
struct LinkStyle {
  Rgb color{0, 0, 1};
  double width = 1;  // of the border when there is one; 1 otherwise
  LinkHighlight highlight = LinkHighlight::Invert;
  bool border = false;
  bool dashed = false;
  bool underline = false;

  bool operator==(const LinkStyle&) const = default;
};

// One link annotation of a document.
struct LinkInfo {
  std::size_t page = 0;             // 0-based
  std::size_t index = 0;            // position in the page's Annots
  std::optional<cos::ObjectId> id;  // none for a dictionary written into Annots
  cos::Rect rect;                   // normalised
  LinkTarget target;
  LinkStyle style;
};

// One web address to be turned into links: one link per rectangle (one
// per line the address runs over).
struct AddressLinks {
  std::vector<cos::Rect> rects;
  std::uint64_t page = 0;
  std::string address;

  bool operator==(const AddressLinks&) const = default;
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

// ---- Writing: each fails with the annotation error of what is wrong and
// then leaves the document as it was (add_address_links keeps the links
// made before its failure). Rectangles are two opposite corners in any
// order; they are normalised and must be at least 2 points wide and high.

// Appends a link (Rect, P, F 4, BS, C, H, then Dest [page /Fit] or a URI
// action) to the page's Annots; its index there.
base::Result<std::uint64_t, Error> add_link(cos::Document& document, std::uint64_t page, const cos::Rect& rect,
                                            const LinkTarget& target, const LinkStyle& style);
// Changes what is given of the link at (page, index); an Other target
// changes nothing.
base::Status<Error> edit_link(cos::Document& document, std::uint64_t page, std::uint64_t index,
                              const std::optional<cos::Rect>& rect, const std::optional<LinkTarget>& target,
                              const std::optional<LinkStyle>& style);
// Unlists the link from its page.
base::Status<Error> delete_link(cos::Document& document, std::uint64_t page, std::uint64_t index);
// Unlists every link of the chosen pages (none: every page); how many.
base::Result<std::uint64_t, Error> remove_links(cos::Document& document,
                                                std::optional<std::span<const std::uint64_t>> pages);
// A URI link per rectangle of every address; how many were made.
base::Result<std::uint64_t, Error> add_address_links(cos::Document& document, std::span<const AddressLinks> links,
                                                     const LinkStyle& style);

// Web addresses starting with http://, https:// or www. (any ASCII case)
// after a character that is not a letter or digit, running to white space
// or a bracket or quote, without trailing . , ; : ! ?; accepted when longer
// than 6 bytes and holding a full stop. Positions count characters. One
// pass: linear in the text, whatever it holds.
std::vector<WebAddress> find_web_addresses(std::u32string_view text);

}  // namespace vl::annot::links
