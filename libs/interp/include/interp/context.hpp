// interp::Context: the interpreter state of one page run: the graphics
// state stack, the current resources, the transform patterns are placed
// by, budgets, and the settings. The page content and then the annotation
// pass run with one context.
//
// Thread-safety: one thread; the document is only read.
#pragma once

#include <memory>

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/cache.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"

namespace vl::interp {

namespace detail {
struct RunState;
}

class Context {
 public:
  // base_transform maps page space to the device (normally the page's
  // initial transform, scaled); canvas is the device area drawn on. The
  // document and the cache must outlive the context.
  Context(const Document& document, const content::Matrix& base_transform, const cos::Rect& canvas, Cache& cache,
          Settings settings);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  const Document& document() const;
  const Settings& settings() const;
  const content::Matrix& base_transform() const;
  const cos::Rect& canvas() const;
  // The run stopped early because the cancel flag was set.
  bool cancelled() const;
  // Some drawing was cut short by a limit.
  bool limited() const;

  detail::RunState& state() { return *state_; }

 private:
  std::unique_ptr<detail::RunState> state_;
};

}  // namespace vl::interp
