// spook in a web page: the page passes the desktop program's options (its asset and preference folders, and what
// the address asks for); the synthesized sounds are rendered into the assets, and the browser then runs the frame
// loop.

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/options.hpp"
#include "app/session/session.hpp"
#include "app/web/browser_loop.hpp"
#include "app/web/rendered_sounds.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const app::OptionsResult parsed = app::ParseOptions(arguments);
  std::string error = parsed.error;
  if (parsed.options && app::RenderSoundsInto(parsed.options->assets, error)) {
    auto session = app::Session::Open(*parsed.options, argv[0], error);
    if (session && app::StartBrowserLoop(std::move(session), error)) return 0;
  }
  std::fprintf(stderr, "spook: %s\n", error.c_str());
  return 2;
}
