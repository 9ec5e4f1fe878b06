/*
 * Follows symbolic links one at a time until lstat finds a name that is no link. Reading each link
 * here, not leaving it to the system, gives the final path even when nothing exists there yet.
 */
#include "files/LinkChain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

#include "files/SaveFailure.h"

namespace files {

namespace {

// As many as Linux follows while it opens one path (its MAXSYMLINKS).
constexpr int kMostLinksFollowed = 40;

bool IsLink(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        return S_ISLNK(status.st_mode);
    }
    // A missing name ends the chain without an error, so a link to a file not yet made still
    // works.
    if (errno == ENOENT) {
        return false;
    }
    FailWithErrno();
}

std::string LinkContent(const std::string& link) {
    std::vector<char> content(PATH_MAX);
    const ssize_t length = ::readlink(link.c_str(), content.data(), content.size());
    if (length < 0) {
        FailWithErrno();
    }
    // readlink cuts a long content without saying so; a full buffer may therefore be a cut one.
    if (static_cast<std::size_t>(length) == content.size()) {
        FailWithError(ENAMETOOLONG);
    }
    return {content.data(), static_cast<std::size_t>(length)};
}

}  // namespace

std::string FileAtEndOfLinks(const std::string& fileName) {
    std::string path = fileName;
    for (int followed = 0; IsLink(path); ++followed) {
        // Forty links are followed; a path that is still a link after them is refused, which also
        // ends a loop.
        if (followed == kMostLinksFollowed) {
            FailWithError(ELOOP);
        }
        // An absolute content replaces the folder altogether.
        path = (std::filesystem::path(path).parent_path() / LinkContent(path)).string();
    }
    return path;
}

}  // namespace files
