#pragma once

#include <string>

namespace files {

// The path at the end of the chain of symbolic links that starts at `fileName`: each link's
// content read from the link's own folder when it is relative, until a name that is no link (or
// is missing). The path is not tidied up: a "..", after a folder reached through a link, goes
// where the system would take it. Throws SaveFailure ("Too many levels of symbolic links") for a
// loop or a chain longer than the system itself would follow, and for a name that cannot be read.
std::string FileAtEndOfLinks(const std::string& fileName);

}  // namespace files
