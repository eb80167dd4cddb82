/*
 * Holds what all painters of one run share: the stack of graphics states, the budgets for
 * operators, decoded bytes, pixels and glyphs, the warnings, and a record for each device in use.
 * Work is charged before it is done, and a false result tells the caller to leave that work out. A
 * spent budget goes through limit, which marks the run as limited and warns. NestingGuard bounds
 * recursion in the same way, for as long as the guard lives.
 */
#include "run/run_state.hpp"

#include <algorithm>

#include "base/log.hpp"
#include "optional_content/optional_content.hpp"
#include "text/font.hpp"

namespace vl::interp::detail {

namespace {
// Distinct warnings kept per run; the rest are dropped.
constexpr std::size_t kMaxWarnings = 256;
}  // namespace

RunState::RunState(const Document& doc, const content::Matrix& base, const cos::Rect& area, CacheImpl& c, Settings s)
    : document(doc), file(doc.file()), cache(c), settings(std::move(s)), base_transform(base), canvas(area) {
  cache.bind(file);
  GraphicsState initial;
  initial.ctm = base_transform;
  // The stack begins with one level, so gs() has a state before the first painter copies it.
  gstates.push_back(std::move(initial));
  pattern_bases.push_back(base_transform);
}

RunState::~RunState() = default;

void RunState::warn(Warning::Kind kind, std::string message) {
  if (warned_.size() >= kMaxWarnings) return;
  // The same kind and message are reported once per run. The set gets a copy, which leaves message
  // intact for the log and the callback.
  if (!warned_.emplace(kind, message).second) return;
  VL_LOG(Debug, "vellarin::interp", Warning::kind_name(kind) << ": " << message);
  if (settings.warnings) settings.warnings(Warning{kind, std::move(message)});
}

void RunState::limit(std::string message) {
  // Set apart from the warning, which may be dropped as a repeat or past the cap.
  limited = true;
  warn(Warning::Kind::SafetyLimit, std::move(message));
}

bool RunState::charge_operator() {
  // Both flags are final: once the run is cancelled or out of operators, every later call fails
  // without counting or warning again.
  if (cancelled || operators_spent_) return false;
  if (++operators_ > settings.limits.operators) {
    operators_spent_ = true;
    limit("operator limit reached; the rest of the page is not drawn");
    return false;
  }
  // The flag and the clock are read only now and then, since this runs for every operator.
  if (until_cancel_check_-- == 0) {
    until_cancel_check_ = kCancelCheckInterval;
    if (cancel_requested()) {
      cancelled = true;
      return false;
    }
  }
  return true;
}

bool RunState::cancel_requested() const {
  return (settings.cancel && settings.cancel->load(std::memory_order_relaxed)) ||
         (settings.deadline && std::chrono::steady_clock::now() >= *settings.deadline);
}

bool RunState::charge_decoded(std::uint64_t bytes) {
  // Compares with what is left instead of adding, so a huge size cannot overflow. With a limit of
  // 100 and 90 used, 20 is refused and the count stays at 90, so a request for 10 still passes.
  if (bytes > settings.limits.decoded_content - std::min(decoded_, settings.limits.decoded_content)) {
    limit("decoded content limit reached");
    return false;
  }
  decoded_ += bytes;
  return true;
}

bool RunState::charge_pixels(std::uint64_t pixels) {
  if (pixels > settings.limits.image_pixels - std::min(pixels_, settings.limits.image_pixels)) {
    limit("image pixel limit reached");
    return false;
  }
  pixels_ += pixels;
  return true;
}

std::uint64_t RunState::pixels_left() const {
  return settings.limits.image_pixels - std::min(pixels_, settings.limits.image_pixels);
}

bool RunState::charge_glyph() {
  if (++glyphs_ > settings.limits.glyphs) {
    limit("glyph limit reached");
    return false;
  }
  return true;
}

std::optional<base::ByteVec> RunState::decode(const cos::Stream& stream, std::string_view what) {
  const std::uint64_t left = settings.limits.decoded_content - std::min(decoded_, settings.limits.decoded_content);
  // The decoder gets the remaining budget as its bound, so an oversized stream is stopped while
  // decoding and not after it has filled memory.
  auto decoded = stream.decoded_content_limited(left);
  if (!decoded.ok()) {
    warn(Warning::Kind::DecodeFailed, std::string(what) + ": " + decoded.error().fmt());
    return std::nullopt;
  }
  if (!charge_decoded(decoded->size())) return std::nullopt;
  return std::move(decoded).value();
}

RunState::DeviceSync& RunState::attach(const Device& device) {
  DeviceSync& sync = sync_of(device);
  ++sync.users;
  return sync;
}

void RunState::detach(const Device& device) {
  DeviceSync& sync = sync_of(device);
  if (--sync.users == 0) {
    // Entries are found by address, so the last user removes its entry; a later device at the same
    // address then starts with a fresh one.
    devices_.erase(
        std::find_if(devices_.begin(), devices_.end(), [&](const DeviceSync& d) { return d.device == &device; }));
  }
}

RunState::DeviceSync& RunState::sync_of(const Device& device) {
  for (DeviceSync& sync : devices_) {
    if (sync.device == &device) return sync;
  }
  // An unknown device gets a new entry with no users; attach does the counting.
  DeviceSync fresh;
  fresh.device = &device;
  return devices_.emplace_back(fresh);
}

OptionalContent& RunState::optional_content() {
  // Built on first use, so a run that never asks about layers does not pay for it.
  if (!optional_content_) optional_content_ = std::make_unique<OptionalContent>(file, settings.layers);
  return *optional_content_;
}

// Tests the depth before raising it: with a limit of 2, depths 0 and 1 may go deeper and the third
// guard is refused. Callers must check ok() and skip the nested work when it is false.
NestingGuard::NestingGuard(RunState& state) : state_(state), ok_(state.nesting < state.settings.limits.nesting) {
  if (ok_) {
    ++state_.nesting;
  } else {
    state_.limit("nesting limit reached (forms, patterns, glyph programs or masks inside one another)");
  }
}

NestingGuard::~NestingGuard() {
  // A refused guard never raised the depth, so it must not lower it.
  if (ok_) --state_.nesting;
}

}  // namespace vl::interp::detail
