/*
 * Answers how many iterations bring a picture back, from sizes given as words or read from a
 * picture. SizeArgument tells sizes from file names, CheckPeriodQuestion uses it to refuse bad
 * words early, and PeriodOf hands the size found to engine::ShearPeriod.
 */
#include "cli/PeriodJob.h"

#include <limits>

#include "cli/StandardStreams.h"
#include "cli/Usage.h"
#include "cli/WholeNumber.h"
#include "engine/permutation/ShearPeriod.h"
#include "formats/PictureFile.h"

namespace cli {

std::optional<std::uint32_t> SizeArgument(const std::string& text) {
    // Digits alone decide: 512 is a size even when a file has that name. A number out of range
    // throws below and is not tried as a file.
    if (!IsAllDigits(text)) {
        return std::nullopt;
    }
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const auto value = ParseWholeNumber(text, largest);
    if (!value || *value < 1) {
        throw EUsage("The size must be a whole number from 1 to " + std::to_string(largest) +
                     ", not " + text);
    }
    return static_cast<std::uint32_t>(*value);
}

void CheckPeriodQuestion(const PeriodQuestion& question) {
    const std::vector<std::string>& words = question.Words;
    if (words.size() == 2) {
        if (!SizeArgument(words[0]) || !SizeArgument(words[1])) {
            throw EUsage("Give the width and the height as whole numbers, not " + words[0] + " " +
                         words[1]);
        }
    } else if (words.size() == 1) {
        // Called for its exception: 0 is refused, while a word that is no number passes as a file
        // name.
        SizeArgument(words[0]);
    } else {
        throw EUsage("Give N, W H or FILE");
    }
}

engine::BigCount PeriodOf(const PeriodQuestion& question) {
    // Once this has passed, both words of a pair are known to be sizes, so their optionals can be
    // dereferenced untested.
    CheckPeriodQuestion(question);
    const std::vector<std::string>& words = question.Words;
    if (words.size() == 2) {
        return engine::ShearPeriod(*SizeArgument(words[0]), *SizeArgument(words[1]), question.Key);
    }
    if (const auto side = SizeArgument(words[0])) {
        return engine::ShearPeriod(*side, *side, question.Key);
    }
    if (IsStandardStream(words[0])) {
        // A pipe cannot be read up to the headers and left: whoever writes it would fail.
        const formats::PictureFile piped = formats::ReadStandardInputPicture();
        return engine::ShearPeriod(piped.Width(), piped.Height(), question.Key);
    }
    const formats::PictureSize size = formats::SizeOf(words[0]);
    return engine::ShearPeriod(size.Width, size.Height, question.Key);
}

}  // namespace cli
