#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/ScrambleJob.h"
#include "formats/PictureFormat.h"

namespace cli {

// What to write where: without `outputDir`, exactly INPUT OUTPUT (either may be "-"), in `format`
// when it is not null; with it, every file is an input written under its own name into
// `outputDir` (ending in .png instead where the name asks for a format the program only reads,
// such as photo.jpg). Throws EUsage for any other shape, when two inputs would end up in the same
// output file, for "-" among the inputs of a folder (its output would have no name), and for a
// `format` with a folder or against the format OUTPUT's extension names.
std::vector<FilePair> PlanOutputs(const std::vector<std::string>& files,
                                  const std::string& outputDir,
                                  const formats::PictureFormat* format = nullptr);

// Scrambles every pair, `jobs` at a time, going on past a failed file; each failure, and what a
// conversion left out of a file written (WarnOfLosses), is reported on `err`, in the order of the
// pairs whatever `jobs` is. Creates `outputDir` when it is given and
// missing. Returns true when every file was written.
bool ScrambleAll(const std::vector<FilePair>& pairs, const std::string& outputDir,
                 const MoveRequest& request, std::ostream& err, unsigned jobs = 1);

}  // namespace cli
