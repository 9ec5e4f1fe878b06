#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/bmp/BmpImage.h"

namespace bmp::testing {

std::filesystem::path DataDir();  // tests/data/bmp
bmp::Image DecodeFile(const std::filesystem::path& path);

// The .bmp files of one folder under tests/data/bmp, sorted by name.
std::vector<std::string> BmpFilesIn(const std::string& folder);

// Every corpus file the reader accepts, as "folder/name".
std::vector<std::string> DecodableCorpusFiles();

// A name that GoogleTest accepts as a case name ("good/pal8-0.bmp" -> "good_pal8_0").
std::string CaseName(std::string file);

// The largest difference in any colour channel between two colours 0x00RRGGBB.
int ChannelDistance(std::uint32_t a, std::uint32_t b);

}  // namespace bmp::testing
