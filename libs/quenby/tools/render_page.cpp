// Renders one page of a PDF into a PPM file: the renderer's own view for
// debugging and for the fidelity script.
//   quenby_render FILE PAGE DPI OUT.ppm [PASSWORD]   (PAGE counts from 1)
#include <cstdlib>
#include <iostream>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "interp/document.hpp"
#include "pixmap.hpp"
#include "testkit/corpus.hpp"

int main(int argc, char** argv) {
  using namespace vl;
  if (argc < 5) {
    std::cerr << "usage: quenby_render FILE PAGE DPI OUT.ppm [PASSWORD]\n";
    return 2;
  }
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(argv[1]));
  std::optional<std::string_view> password;
  if (argc > 5) password = argv[5];
  auto doc = interp::Document::parse(bytes, password);
  if (!doc.ok()) {
    std::cerr << "cannot parse: " << doc.error().fmt() << "\n";
    return 1;
  }
  const long page = std::strtol(argv[2], nullptr, 10);
  interp::Settings settings;
  settings.warnings = [](const interp::Warning& w) {
    std::cerr << "warning: " << interp::Warning::kind_name(w.kind) << ": " << w.message << "\n";
  };
  const auto pixmap =
      quenby::test::render_page(**doc, static_cast<std::size_t>(page - 1), std::atof(argv[3]), settings);
  if (!pixmap) {
    std::cerr << "no page " << page << "\n";
    return 1;
  }
  return quenby::test::write_ppm(argv[4], *pixmap) ? 0 : 1;
}
