#pragma once

#include <sys/types.h>

#include <string>

namespace files {

// What kind of file a mode describes, for messages: "a folder", "a FIFO", "a character device",
// "a block device", "a socket", "a symbolic link" or "a regular file".
std::string DescribeFileKind(mode_t mode);

}  // namespace files
