/*
 * Splits a key at its single comma and reads each half as a number of at least 1.
 */
#include "cli/KeyArgument.h"

#include "cli/Usage.h"
#include "cli/WholeNumber.h"

namespace cli {
namespace {

std::uint64_t ParsePart(const std::string& part, const char* name, const std::string& text) {
    const auto value = ParseWholeNumber(part, engine::kLargestShearKey);
    if (!value || *value < 1) {
        throw EUsage("The key's " + std::string(name) + " must be a whole number from 1 to " +
                     std::to_string(engine::kLargestShearKey) + ", not '" + part + "' (in " + text +
                     ")");
    }
    return *value;
}

}  // namespace

engine::ShearKey ParseKey(const std::string& text) {
    const std::size_t comma = text.find(',');
    // The second search starts just past the first comma, so 1,2,3 is refused here.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
        throw EUsage("The key must be two whole numbers A,B such as 1,1, not '" + text + "'");
    }
    // Braces evaluate from left to right, so when both parts are bad the message is about A.
    return {ParsePart(text.substr(0, comma), "A", text),
            ParsePart(text.substr(comma + 1), "B", text)};
}

}  // namespace cli
