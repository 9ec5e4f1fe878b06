/*
 * Puts the file type held in a mode into words for messages. The mask drops the permission bits,
 * so a mode can be passed just as stat or lstat gave it.
 */
#include "files/FileKind.h"

#include <sys/stat.h>

namespace files {

std::string DescribeFileKind(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        case S_IFREG:
            return "a regular file";
        default:
            return "a special file";
    }
}

}  // namespace files
