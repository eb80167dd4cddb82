// The desktop's own file and folder dialogs on Linux: zenity's file
// selection, started with an argument list (never through a shell), so a
// title or a proposed name is always one argument whatever it holds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::platform::file_dialog {

inline constexpr std::string_view kProgram = "zenity";

enum class Kind { OpenOne, OpenSeveral, Save, Folder };

struct Filter {
  std::string name;                   // shown in the dialog's type list
  std::vector<std::string> patterns;  // "*.pdf"
};

struct Request {
  Kind kind = Kind::OpenOne;
  std::string title;
  std::vector<Filter> filters;
  std::filesystem::path proposed;  // the name a save starts with, or the folder a choice starts in
};

// The arguments after the program's name.
std::vector<std::string> arguments(const Request& request);

// Whether the dialog can be shown at all: the program is on PATH and there
// is a display to show it on.
bool available(std::string_view program = kProgram);

// Shows the dialog and waits until it is closed. The chosen paths; empty
// when it was cancelled, or when the program could not start or failed.
std::vector<std::filesystem::path> run(const Request& request, std::string_view program = kProgram);

}  // namespace vl::platform::file_dialog
