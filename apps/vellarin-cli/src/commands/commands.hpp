// The commands: each takes the arguments after its command word.
#pragma once

#include "arguments.hpp"
#include "error.hpp"

namespace vl::cli {

Status cmd_info(Args args);
Status cmd_render(Args args);
Status cmd_text(Args args);
Status cmd_edit(Args args);
Status cmd_combine(Args args);
Status cmd_extract(Args args);
Status cmd_split(Args args);
Status cmd_check(Args args);
Status cmd_check_one(Args args);
Status cmd_tools(Args args);
Status cmd_run(Args args);
Status cmd_mcp(Args args);
Status cmd_ui(Args args);

}  // namespace vl::cli
