/*
 * Prefixes "unknown tool" for that kind; other kinds return their text unchanged.
 */
#include "automation/tool_error.hpp"

namespace vl::automation {

std::string ToolError::message() const { return kind_ == Kind::UnknownTool ? "unknown tool " + text_ : text_; }

}  // namespace vl::automation
