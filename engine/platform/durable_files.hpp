#pragma once

namespace engine::platform {

// Makes the files written so far outlast the program where the file system is only a copy in memory: in a browser
// the copy goes to the page's persistent storage (in the background; a later call while one is under way is
// carried out after it). Elsewhere files are durable once written, and this does nothing.
void KeepWrittenFiles();

}  // namespace engine::platform
