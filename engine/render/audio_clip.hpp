#pragma once

#include <string>

namespace engine {

// A sound asset as the engine sees it: a name and how long it plays. The samples are the front end's business; it
// finds them by the clip's asset path.
struct AudioClip {
  std::string name;
  std::string path;   // asset path the clip was loaded from; empty for clips made in code
  double length = 0;  // seconds, 0 or more
};

}  // namespace engine
