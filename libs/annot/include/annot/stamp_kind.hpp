// annot::StampKind: the 22 stamps the program draws itself, with their PDF
// names, printed labels, colours and groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "annot/rgb.hpp"

namespace vl::annot {

// The group of a stamp kind; the values are the ones the desktop and the
// engine store.
enum class StampCategory : std::uint8_t {
  Dynamic = 0,   // 17 to 21: dated stamps with a by-line
  SignHere = 1,  // 12 to 16: the signing group, drawn as a tag
  Standard = 2,  // 0 to 11: the standard business stamps
};

// A plain copyable value holding a valid tag.
class StampKind {
 public:
  enum Tag : std::uint8_t {
    Approved,
    Completed,
    Confidential,
    Draft,
    Final,
    ForComment,
    ForPublicRelease,
    InformationOnly,
    NotApproved,
    NotForPublicRelease,
    PreliminaryResults,
    Void,
    Accepted,
    InitialHere,
    Rejected,
    SignHere,
    Witness,
    DynApproved,
    DynConfidential,
    DynReceived,
    DynReviewed,
    DynRevised,
  };
  static constexpr std::uint8_t kCount = 22;

  constexpr StampKind(Tag tag) : tag_(tag) {}
  // None for a tag of 22 or more.
  static std::optional<StampKind> from_tag(std::uint8_t tag);
  // The kind whose PDF name equals name exactly (case-sensitive), or none.
  static std::optional<StampKind> from_name(std::string_view name);

  constexpr Tag tag() const { return tag_; }
  // The stamp's Name: "Approved", "VLCompleted", ..., "VLDynRevised".
  std::string_view name() const;
  // The upper-case text printed on it: "APPROVED", "SIGN HERE", ...
  std::string_view label() const;
  // Green, red, orange or blue.
  Rgb default_color() const;
  StampCategory category() const;

  struct Size {
    double width = 0;
    double height = 0;
  };
  // The size of a new dynamic stamp: its label's width at 16 points × 1.12
  // + 24 (+ 14 for the signing group), at least 80; 42 high for dated
  // stamps, 30 for the others.
  Size default_size() const;

  friend constexpr bool operator==(StampKind, StampKind) = default;

 private:
  Tag tag_;
};

}  // namespace vl::annot
