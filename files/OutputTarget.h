#pragma once

#include <sys/stat.h>

#include <string>

namespace files {

// How an output file gets its new content. Renaming a finished temporary file over the old one
// never shows a half-written file, but it makes a new file: where that would change what a plain
// overwrite keeps, the file is overwritten in place instead, as careful editors do.
enum class OutputWay {
    Rename,   // a new name, or a file whose every property the new one can take over
    InPlace,  // a file with other names, in a folder the user cannot write to, ...
};

struct OutputTarget {
    std::string FileName;    // the file written: the name as given, or behind a symbolic link
                             // the file at the end of its chain (which the link keeps showing)
    std::string FolderPath;  // the folder the file is in ("." for a bare name)
    std::string Name;        // the file's name within that folder
    OutputWay Way = OutputWay::Rename;
    bool Exists = false;       // the file exists (behind a link: the link's target exists)
    bool ThroughLink = false;  // the name given is a symbolic link, which is never replaced
    struct stat Existing {};   // the existing file
};

// Decides how `fileName` is written. Throws SaveFailure for a name a save must not write: a
// folder; a FIFO, device or socket, or a link to one; an existing file that could not be opened
// for writing (so a rename cannot replace what a plain overwrite could not).
OutputTarget InspectOutput(const std::string& fileName);

}  // namespace files
