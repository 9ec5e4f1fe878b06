#include "files/RecoveryFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "files/SaveFailure.h"

namespace files {

namespace {

// An absolute path from the environment, or "" when it is unset or relative (which the XDG rules
// say to ignore).
std::string AbsoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

// Opens the folder `name` in `parentFd`, making it, for this user alone, when it is missing.
FileDescriptor OpenOrMakeFolder(int parentFd, const std::string& name, bool followLink) {
    if (::mkdirat(parentFd, name.c_str(), 0700) == 0) {
        SyncFolder(parentFd);
    } else if (errno != EEXIST) {
        FailWithErrno();
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    FileDescriptor folder(::openat(parentFd, name.c_str(), flags));
    if (!folder.IsOpen()) {
        FailWithErrno();
    }
    return folder;
}

FileDescriptor OpenOrMakeFolders(const std::string& absolutePath) {
    FileDescriptor folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::string& name : Components(absolutePath)) {
        folder = OpenOrMakeFolder(folder.Get(), name, true);
    }
    return folder;
}

std::string StateRoot() {
    std::string base = AbsoluteFromEnvironment("XDG_STATE_HOME");
    if (base.empty()) {
        const std::string home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) {
            throw SaveFailure{"the user has no home folder"};
        }
        base = home + "/.local/state";
    }
    return base + "/torvelle/recovery";
}

// The temporary folder is everyone's: the user's own folder in it must be one that nobody else
// made first, or they could read the copies or swap folders under them.
FileDescriptor OpenPrivateTemporaryRoot(std::string& path) {
    std::string base = AbsoluteFromEnvironment("TMPDIR");
    base = base.empty() ? std::string("/tmp") : base;
    const std::string name = "torvelle-" + std::to_string(::geteuid());
    path = base + "/" + name;
    const FileDescriptor baseFolder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!baseFolder.IsOpen()) {
        FailWithErrno();
    }
    FileDescriptor root = OpenOrMakeFolder(baseFolder.Get(), name, false);
    struct stat status {};
    if (::fstat(root.Get(), &status) != 0) {
        FailWithErrno();
    }
    if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        throw SaveFailure{path + " is not the user's own"};
    }
    return root;
}

std::string AbsoluteFolder(const std::string& folder) {
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        FailWithErrno();
    }
    std::string absolute(resolved);
    std::free(resolved);
    return absolute;
}

void LockShared(int fd) {
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

}  // namespace

RecoveryFolder::RecoveryFolder(RecoveryPlace place, const std::string& fileFolder) {
    if (place == RecoveryPlace::BesideTheFile) {
        folder_ = FileDescriptor(::open(fileFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder_.IsOpen()) {
            FailWithErrno();
        }
        path_ = fileFolder;
        return;
    }
    const std::string absolute = AbsoluteFolder(fileFolder);
    if (place == RecoveryPlace::StateFolder) {
        path_ = StateRoot();
        root_ = OpenOrMakeFolders(path_);
    } else {
        root_ = OpenPrivateTemporaryRoot(path_);
    }
    OpenMirror(absolute);
}

void RecoveryFolder::OpenMirror(const std::string& absolute) {
    LockShared(root_.Get());
    mirrored_ = Components(absolute);
    folder_ = FileDescriptor(::openat(root_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::string& name : mirrored_) {
        folder_ = OpenOrMakeFolder(folder_.Get(), name, false);
    }
    path_ += absolute == "/" ? std::string() : absolute;
}

RecoveryFolder::~RecoveryFolder() {
    if (root_.IsOpen()) {
        RemoveEmptyMirror();
    }
}

// Another save may be about to write into these folders: only a save that finds itself alone
// with the place takes them away, and the root itself stays.
void RecoveryFolder::RemoveEmptyMirror() {
    folder_ = FileDescriptor();
    if (::flock(root_.Get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    for (std::size_t depth = mirrored_.size(); depth > 0; --depth) {
        std::string relative;
        for (std::size_t i = 0; i < depth; ++i) {
            relative += (i == 0 ? "" : "/") + mirrored_[i];
        }
        if (::unlinkat(root_.Get(), relative.c_str(), AT_REMOVEDIR) != 0) {
            return;  // a copy kept there, or another file's folders
        }
    }
}

}  // namespace files
