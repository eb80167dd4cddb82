/*
 * Gives callers access to one RunState, built from the document, transform, canvas, cache and
 * settings and owned by the context. The accessors read straight from it, so cancelled() and
 * limited() show its current values.
 */
#include "interp/context.hpp"

#include "run/run_state.hpp"

namespace vl::interp {

Context::Context(const Document& document, const content::Matrix& base_transform, const cos::Rect& canvas, Cache& cache,
                 Settings settings)
    : state_(std::make_unique<detail::RunState>(document, base_transform, canvas, cache.impl(), std::move(settings))) {}

Context::~Context() = default;

const Document& Context::document() const { return state_->document; }
const Settings& Context::settings() const { return state_->settings; }
const content::Matrix& Context::base_transform() const { return state_->base_transform; }
const cos::Rect& Context::canvas() const { return state_->canvas; }
bool Context::cancelled() const { return state_->cancelled; }
bool Context::limited() const { return state_->limited; }

}  // namespace vl::interp
