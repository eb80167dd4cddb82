#include "progress_display.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "automation/json_text.hpp"
#include "output.hpp"

namespace vl::cli {
namespace {

using Clock = std::chrono::steady_clock;

// A redrawn line changes at most this often; the last step always shows.
constexpr auto kRedraw = std::chrono::milliseconds(100);
// What a terminal line keeps of a step's message.
constexpr std::size_t kMessageChars = 60;

std::string seconds_text(double seconds) {
  const auto whole = static_cast<long long>(std::lround(seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
  return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
}

std::string rate_text(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, rate < 10 ? "%.1f/s" : "%.0f/s", rate);
  return text;
}

}  // namespace

struct ProgressDisplay::State {
  ProgressForm form;
  std::string unit;
  Clock::time_point start = Clock::now();
  Clock::time_point drawn{};
  bool line_open = false;

  void show(const base::ProgressStep& step) {
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    const double rate = elapsed > 0 ? static_cast<double>(step.done) / elapsed : 0;
    const bool known = step.total > 0 && rate > 0;
    const double left = known ? static_cast<double>(step.total - std::min(step.done, step.total)) / rate : 0;
    if (form == ProgressForm::Json) {
      nlohmann::json line{{"done", step.done}, {"elapsed_s", std::round(elapsed * 10) / 10}, {"total", step.total}};
      if (!step.message.empty()) line["message"] = step.message;
      if (rate > 0) line["per_s"] = std::round(rate * 100) / 100;
      if (known) line["left_s"] = std::round(left * 10) / 10;
      print_diagnostic(automation::compact_json(line));
      return;
    }
    const bool last = step.total > 0 && step.done >= step.total;
    if (!last && line_open && now - drawn < kRedraw) return;
    drawn = now;
    std::string text = "\r" + std::to_string(step.done);
    if (step.total > 0) text += "/" + std::to_string(step.total);
    if (!unit.empty()) text += " " + unit;
    if (rate > 0) text += "  " + rate_text(rate);
    if (known) text += "  " + seconds_text(left) + " left";
    if (!step.message.empty()) text += "  " + step.message.substr(0, kMessageChars);
    // Clears what a longer line before left on the right.
    text += "\x1b[K";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    line_open = true;
  }
};

ProgressForm progress_form(Args args) {
  if (has_flag(args, "--quiet")) return ProgressForm::Off;
  if (has_flag(args, "--progress=json")) return ProgressForm::Json;
  return isatty(STDERR_FILENO) == 1 ? ProgressForm::Line : ProgressForm::Off;
}

ProgressDisplay::ProgressDisplay(ProgressForm form, std::string unit)
    : state_(std::make_shared<State>(State{form, std::move(unit)})) {}

void ProgressDisplay::end() {
  if (state_->line_open) print_diagnostic("");
  state_->line_open = false;
}

void ProgressDisplay::note(std::string_view text) {
  if (state_->line_open) {
    std::fputs("\r\x1b[K", stderr);
    state_->line_open = false;
  }
  print_diagnostic(text);
}

base::Progress ProgressDisplay::progress() {
  if (state_->form == ProgressForm::Off) return {};
  return base::Progress([state = state_](const base::ProgressStep& step) { state->show(step); });
}

}  // namespace vl::cli
