#include "ScrambleBatch.h"

#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <system_error>

#include "Exceptions.h"
#include "Parallel.h"
#include "Usage.h"

namespace fs = std::filesystem;

namespace {

// One spelling per file, existing or not, so that "a/../x.bmp" and "x.bmp" compare equal.
std::string SameFileKey(const std::string& name) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(name, error);
    return error ? fs::path(name).lexically_normal().string() : canonical.string();
}

void RefuseOutputsThatAreOtherInputs(const std::vector<FilePair>& pairs) {
    std::map<std::string, std::size_t> inputs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        inputs.emplace(SameFileKey(pairs[i].Input), i);
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto input = inputs.find(SameFileKey(pairs[i].Output));
        if (input != inputs.end() && input->second != i) {
            throw EUsage(pairs[i].Output + " would be written as the result of " + pairs[i].Input +
                         " while it is an input itself");
        }
    }
}

// "" when the pair was written, the message for the user otherwise.
std::string ScrambleOne(const FilePair& pair, std::uint64_t count, Direction direction) {
    try {
        ScrambleFile(pair.Input, pair.Output, count, direction);
        return "";
    } catch (const std::bad_alloc&) {
        return "Not enough memory to scramble " + pair.Input;
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

std::vector<FilePair> PlanOutputs(const std::vector<std::string>& files,
                                  const std::string& outputDir) {
    if (outputDir.empty()) {
        if (files.size() != 2) {
            throw EUsage("Give INPUT and OUTPUT, or one or more inputs with --output-dir DIR");
        }
        return {{files[0], files[1]}};
    }
    std::vector<FilePair> pairs;
    std::set<std::string> outputs;
    for (const std::string& input : files) {
        const std::string output = (fs::path(outputDir) / fs::path(input).filename()).string();
        // Two inputs of the same name from different folders would overwrite each other's result.
        if (!outputs.insert(output).second) {
            throw EUsage("Two inputs would both be written to " + output);
        }
        pairs.push_back({input, output});
    }
    RefuseOutputsThatAreOtherInputs(pairs);
    return pairs;
}

bool ScrambleAll(const std::vector<FilePair>& pairs, const std::string& outputDir,
                 std::uint64_t count, Direction direction, std::ostream& err, unsigned jobs) {
    if (!outputDir.empty()) {
        std::error_code error;
        fs::create_directories(outputDir, error);
        if (error) {
            err << "torvelle-cli: Cannot create folder " << outputDir << ": " << error.message()
                << '\n';
            return false;
        }
    }
    // Failures are told as soon as every earlier pair is done, so the report reads the same for
    // any number of jobs.
    std::vector<std::string> failures(pairs.size());
    std::vector<bool> done(pairs.size(), false);
    std::size_t nextToReport = 0;
    bool allWritten = true;
    std::mutex reporting;
    ForEachInParallel(pairs.size(), jobs, [&](std::size_t i) {
        std::string failure = ScrambleOne(pairs[i], count, direction);
        const std::lock_guard lock(reporting);
        failures[i] = std::move(failure);
        done[i] = true;
        for (; nextToReport < pairs.size() && done[nextToReport]; ++nextToReport) {
            if (!failures[nextToReport].empty()) {
                err << "torvelle-cli: " << failures[nextToReport] << '\n';
                allWritten = false;
            }
        }
    });
    return allWritten;
}
