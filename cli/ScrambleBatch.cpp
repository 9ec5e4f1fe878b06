#include "cli/ScrambleBatch.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <system_error>

#include "cli/LossWarnings.h"
#include "cli/StandardStreams.h"
#include "cli/Usage.h"
#include "formats/FormatTable.h"
#include "formats/PictureFormat.h"
#include "support/Exceptions.h"
#include "support/Parallel.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

// What becomes of one pair: written, with what its conversion left out, or the failure.
struct PairReport {
    std::vector<std::string> Losses;
    std::string Failure;  // "" when the pair was written
};

PairReport ScrambleOne(const FilePair& pair, const MoveRequest& request, unsigned threads) {
    try {
        return {ScrambleFile(pair, request, threads), ""};
    } catch (const std::bad_alloc&) {
        return {{}, "Not enough memory to scramble " + InputTitle(pair.Input)};
    } catch (const std::exception& error) {
        return {{}, error.what()};
    }
}

// A picture gets threads of its own only from processors the batch leaves idle: fewer pictures
// than jobs, or fewer jobs than processors. More would only take turns on the same processors.
unsigned ThreadsPerPicture(std::size_t pictures, unsigned jobs) {
    const std::size_t atOnce = std::max<std::size_t>(std::min<std::size_t>(jobs, pictures), 1);
    return static_cast<unsigned>(std::max<std::size_t>(ProcessorCount() / atOnce, 1));
}

// An input's own name, but with the ending of the format it is written in where its name asks
// for a format the program only reads (photo.jpg -> photo.png): that name would be refused.
fs::path OutputNameOf(const std::string& input) {
    fs::path name = fs::path(input).filename();
    const formats::PictureFormat* named = formats::FormatOfExtension(name.string());
    if (named != nullptr && !named->Writes()) {
        std::string ending(".");
        ending.append(formats::FormatWrittenFor(*named).Extensions().front());
        name.replace_extension(ending);
    }
    return name;
}

// --format decides what the output's name leaves open; a name that asks for another format
// would make a file whose name lies about its content.
void CheckFormatAgreesWithName(const std::string& output, const formats::PictureFormat* format) {
    if (format == nullptr || IsStandardStream(output)) {
        return;
    }
    const formats::PictureFormat* named = formats::FormatOfExtension(output);
    if (named != nullptr && named != format) {
        throw EUsage("--format " + std::string(format->Name()) + " and the name " + output +
                     " ask for different formats");
    }
}

// Each input of a folder is written under its own name, which standard input does not have.
// --format is refused there for a like reason: the outputs keep the inputs' names, whose
// extensions already name their formats.
void CheckFolderInputs(const std::vector<std::string>& files,
                       const formats::PictureFormat* format) {
    if (format != nullptr) {
        throw EUsage(
            "--format is for a single OUTPUT; with --output-dir every file keeps its "
            "name and format");
    }
    if (std::find_if(files.begin(), files.end(), IsStandardStream) != files.end()) {
        throw EUsage(
            "Standard input (-) cannot be an input with --output-dir: its output would "
            "have no name; give - OUTPUT instead");
    }
}

}  // namespace

std::vector<FilePair> PlanOutputs(const std::vector<std::string>& files,
                                  const std::string& outputDir,
                                  const formats::PictureFormat* format) {
    if (outputDir.empty()) {
        if (files.size() != 2) {
            throw EUsage("Give INPUT and OUTPUT, or one or more inputs with --output-dir DIR");
        }
        CheckFormatAgreesWithName(files[1], format);
        return {{files[0], files[1], format}};
    }
    CheckFolderInputs(files, format);
    std::vector<FilePair> pairs;
    std::set<std::string> outputs;
    for (const std::string& input : files) {
        const std::string output = (fs::path(outputDir) / OutputNameOf(input)).string();
        // Two inputs of the same name from different folders would overwrite each other's result.
        // This also keeps one input's output from being another input, whose result would then
        // depend on which of them a job took first.
        if (!outputs.insert(output).second) {
            throw EUsage("Two inputs would both be written to " + output);
        }
        pairs.push_back({input, output, nullptr});
    }
    return pairs;
}

bool ScrambleAll(const std::vector<FilePair>& pairs, const std::string& outputDir,
                 const MoveRequest& request, std::ostream& err, unsigned jobs) {
    if (!outputDir.empty()) {
        std::error_code error;
        fs::create_directories(outputDir, error);
        if (error) {
            err << "torvelle-cli: Cannot create folder " << outputDir << ": " << error.message()
                << '\n';
            return false;
        }
    }
    // Failures and losses are told as soon as every earlier pair is done, so the report reads the
    // same for any number of jobs.
    std::vector<PairReport> reports(pairs.size());
    std::vector<bool> done(pairs.size(), false);
    std::size_t nextToReport = 0;
    bool allWritten = true;
    std::mutex reporting;
    const unsigned threads = ThreadsPerPicture(pairs.size(), jobs);
    ForEachInParallel(pairs.size(), jobs, [&](std::size_t i) {
        PairReport report = ScrambleOne(pairs[i], request, threads);
        const std::lock_guard lock(reporting);
        reports[i] = std::move(report);
        done[i] = true;
        for (; nextToReport < pairs.size() && done[nextToReport]; ++nextToReport) {
            const PairReport& next = reports[nextToReport];
            WarnOfLosses(err, InputTitle(pairs[nextToReport].Input), next.Losses);
            if (!next.Failure.empty()) {
                err << "torvelle-cli: " << next.Failure << '\n';
                allWritten = false;
            }
        }
    });
    return allWritten;
}

}  // namespace cli
