/*
 * Finds the BMP files of the test corpus, decodes them, and helps tests name and compare the
 * results. DecodableCorpusFiles joins the folder listing with a trial decoding of each file. Its
 * entries are paths relative to DataDir, which CaseName can turn into case names.
 */
#include "tests/bmp/BmpTestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "formats/bmp/BmpErrors.h"
#include "tests/support/FileBytes.h"

namespace bmp::testing {

std::filesystem::path DataDir() {
    return std::filesystem::path(TORVELLE_TEST_DATA) / "bmp";
}

bmp::Image DecodeFile(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return bmp::Decode(bytes);
}

std::vector<std::string> BmpFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    const std::filesystem::path dir = DataDir() / folder;
    // A missing folder gives an empty list, where directory_iterator would throw.
    if (!std::filesystem::is_directory(dir)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bmp") {
            names.push_back(entry.path().filename().string());
        }
    }
    // directory_iterator promises no order; sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DecodableCorpusFiles() {
    std::vector<std::string> files;
    for (const std::string folder : {"good", "questionable", "bad"}) {
        for (const std::string& name : BmpFilesIn(folder)) {
            try {
                // The image is dropped, since only whether decoding throws matters. Anything
                // thrown that is not an Error leaves the function.
                DecodeFile(DataDir() / folder / name);
                files.push_back(folder + "/" + name);
            } catch (const Error&) {
                // refused files are covered by the corpus table
            }
        }
    }
    return files;
}

std::string CaseName(std::string file) {
    if (file.size() > 4 && file.ends_with(".bmp")) {
        file.resize(file.size() - 4);
    }
    for (char& c : file) {
        // isalnum is undefined for negative values, which a plain char may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return file;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int distance = 0;
    for (int shift : {16, 8, 0}) {
        // Made signed first, so the difference may be negative: 0x102030 against 0x112530 gives
        // -1, -5 and 0, a distance of 5.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        distance = std::max(distance, std::abs(d));
    }
    return distance;
}

}  // namespace bmp::testing
