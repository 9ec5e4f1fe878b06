#include "ScrambleBatch.h"

#include <exception>
#include <filesystem>
#include <new>
#include <set>
#include <system_error>

#include "Exceptions.h"
#include "Usage.h"

namespace fs = std::filesystem;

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
    return pairs;
}

bool ScrambleAll(const std::vector<FilePair>& pairs, const std::string& outputDir,
                 std::uint64_t count, Direction direction, std::ostream& err) {
    if (!outputDir.empty()) {
        std::error_code error;
        fs::create_directories(outputDir, error);
        if (error) {
            err << "torvelle-cli: Cannot create folder " << outputDir << ": " << error.message()
                << '\n';
            return false;
        }
    }
    bool allWritten = true;
    for (const FilePair& pair : pairs) {
        try {
            ScrambleFile(pair.Input, pair.Output, count, direction);
        } catch (const std::bad_alloc&) {
            err << "torvelle-cli: Not enough memory to scramble " << pair.Input << '\n';
            allWritten = false;
        } catch (const std::exception& error) {
            err << "torvelle-cli: " << error.what() << '\n';
            allWritten = false;
        }
    }
    return allWritten;
}
