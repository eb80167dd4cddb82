// Whole documents through the render service as a window shows them:
// every page (up to kPages) drawn at 18 dpi and its text read, by four
// workers under the service's time limit, shortened so that a job the
// service would abandon is abandoned within the fuzzer's own limit. Each
// request gets one answer: an image of the size it claims, or a message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "fuzz/checks.hpp"
#include "interp/document.hpp"
#include "render/raster/render_service.hpp"

namespace {

using namespace vl;
using namespace vl::render::raster;

constexpr std::uint64_t kPages = 8;
constexpr std::chrono::milliseconds kTimeLimit{1500};

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(data, data + size);
  const auto parsed = interp::Document::parse(bytes, std::nullopt);
  if (!parsed.ok()) return 0;
  const std::uint64_t pages = std::min<std::uint64_t>((*parsed)->page_count(), kPages);
  std::vector<RenderRequest> requests;
  for (std::uint64_t page = 0; page < pages; ++page) {
    requests.push_back({page, 2 * page, std::nullopt, 0.25f, false});
    requests.push_back({page, 2 * page + 1, std::nullopt, 0.25f, true});
  }
  ServiceSetup setup;
  setup.time_limit = kTimeLimit;
  RenderService service(bytes, 4, {}, setup, *parsed);
  service.submit(requests);
  std::vector<bool> answered(requests.size(), false);
  for (std::size_t left = requests.size(); left > 0;) {
    const std::optional<PageImage> answer = service.poll();
    if (!answer) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const std::uint64_t tag = answer->request.tag;
    check(tag < requests.size() && !answered[tag] && answer->request == requests[tag]);
    answered[tag] = true;
    --left;
    if (answer->ok() && !answer->request.text_only) {
      check(answer->pixels.size() == std::uint64_t{answer->width} * answer->height * 4);
    }
  }
  // Workers that end within the limit are waited for, so that none is
  // still ending (its thread's storage half gone) when the leak check of
  // this input looks; an abandoned one is left to end on its own, as the
  // window leaves it.
  (void)join_within(service.shutdown(), kTimeLimit);
  return 0;
}
