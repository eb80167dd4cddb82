/*
 * Answers questions about a stamp kind from one constant table indexed by tag. The two factories
 * let in only tags below kCount, so the accessors index the table without a further check.
 * Category comes from the tag's position rather than from a column, and the default size builds on
 * both label and category.
 */
#include "annot/stamp_kind.hpp"

#include <algorithm>
#include <array>

#include "fonts/standard_text.hpp"

namespace vl::annot {

namespace {

// A new dynamic stamp's label is measured at this size.
constexpr double kLabelSize = 16;

constexpr Rgb kGreen{0.13, 0.55, 0.13};
constexpr Rgb kRed{0.8, 0.1, 0.1};
constexpr Rgb kOrange{0.85, 0.35, 0.05};
constexpr Rgb kBlue{0.1, 0.3, 0.7};

struct StampRow {
  std::string_view name;
  std::string_view label;
  Rgb color;
};

// By tag.
constexpr std::array<StampRow, StampKind::kCount> kStamps = {{
    {"Approved", "APPROVED", kGreen},
    {"VLCompleted", "COMPLETED", kGreen},
    {"Confidential", "CONFIDENTIAL", kRed},
    {"Draft", "DRAFT", kBlue},
    {"Final", "FINAL", kGreen},
    {"ForComment", "FOR COMMENT", kBlue},
    {"ForPublicRelease", "FOR PUBLIC RELEASE", kBlue},
    {"VLInformationOnly", "INFORMATION ONLY", kBlue},
    {"NotApproved", "NOT APPROVED", kRed},
    {"NotForPublicRelease", "NOT FOR PUBLIC RELEASE", kRed},
    {"VLPreliminaryResults", "PRELIMINARY RESULTS", kBlue},
    {"VLVoid", "VOID", kRed},
    {"VLAccepted", "ACCEPTED", kGreen},
    {"VLInitialHere", "INITIAL HERE", kOrange},
    {"VLRejected", "REJECTED", kRed},
    {"VLSignHere", "SIGN HERE", kOrange},
    {"VLWitness", "WITNESS", kOrange},
    {"VLDynApproved", "APPROVED", kGreen},
    {"VLDynConfidential", "CONFIDENTIAL", kRed},
    {"VLDynReceived", "RECEIVED", kGreen},
    {"VLDynReviewed", "REVIEWED", kGreen},
    {"VLDynRevised", "REVISED", kBlue},
}};

}  // namespace

std::optional<StampKind> StampKind::from_tag(std::uint8_t tag) {
  if (tag >= kCount) return std::nullopt;
  return StampKind(static_cast<Tag>(tag));
}

// Matches the name column exactly, case included. Labels are no substitute, since "APPROVED" and
// "CONFIDENTIAL" each belong to two rows.
std::optional<StampKind> StampKind::from_name(std::string_view name) {
  for (std::uint8_t tag = 0; tag < kCount; ++tag) {
    if (kStamps[tag].name == name) return StampKind(static_cast<Tag>(tag));
  }
  return std::nullopt;
}

std::string_view StampKind::name() const { return kStamps[tag_].name; }

std::string_view StampKind::label() const { return kStamps[tag_].label; }

Rgb StampKind::default_color() const { return kStamps[tag_].color; }

// Relies on the order of the tags: Accepted to Witness must stay contiguous, and everything from
// DynApproved on counts as dynamic. A standard kind appended after the dynamic ones would be
// reported as Dynamic.
StampCategory StampKind::category() const {
  if (tag_ >= Accepted && tag_ <= Witness) return StampCategory::SignHere;
  if (tag_ >= DynApproved) return StampCategory::Dynamic;
  return StampCategory::Standard;
}

StampKind::Size StampKind::default_size() const {
  // A label measuring 40 gives 40 * 1.12 + 24 = 68.8, which the minimum raises to 80; a SignHere
  // stamp gets 14 more, so 82.8 stands.
  double width = fonts::standard_text_width(label(), kLabelSize) * 1.12 + 24;
  if (category() == StampCategory::SignHere) width += 14;
  return {std::max(width, 80.0), category() == StampCategory::Dynamic ? 42.0 : 30.0};
}

}  // namespace vl::annot
