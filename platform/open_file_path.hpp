#pragma once
#include <string>

namespace platform {

// The path under which the open file can be found now, with every link
// resolved (the file itself, not a link to it). Empty when the file has no
// such path any more (deleted or moved out of reach).
std::string OpenFilePath(int fd);

}  // namespace platform
