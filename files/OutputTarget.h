#pragma once

#include <sys/stat.h>

#include <string>

namespace files {

// How an output file gets its new content. Renaming a finished temporary file over the old one
// never shows a half-written file, but it makes a new file: where that would change what a plain
// overwrite keeps, the file is overwritten in place instead, as careful editors do.
enum class OutputWay {
    Rename,   // a new name, or a file whose every property the new one can take over
    InPlace,  // a link, a file with other names, in a folder the user cannot write to, ...
};

struct OutputTarget {
    std::string FileName;    // as given
    std::string FolderPath;  // the folder the name is in ("." for a bare name)
    std::string Name;        // the name within that folder
    OutputWay Way = OutputWay::Rename;
    bool Exists = false;       // a file has the name (behind a link: the link's target exists)
    bool ThroughLink = false;  // the name is a symbolic link, which is written through, never
                               // replaced, whether or not its target exists yet
    struct stat Existing {};   // the existing file (the link's target behind a link)
};

// Decides how `fileName` is written. Throws SaveFailure for a name a save must not write: a
// folder; a FIFO, device or socket, or a link to one; an existing file that could not be opened
// for writing (so a rename cannot replace what a plain overwrite could not).
OutputTarget InspectOutput(const std::string& fileName);

}  // namespace files
