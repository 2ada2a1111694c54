/*
 * Asks libsndfile which major formats it knows and turns their extensions into a sorted list
 * without repeats, adding second names from a small table.
 */
#include "platform/audio/audio_file_names.h"

#include <sndfile.h>

#include <algorithm>
#include <string_view>

namespace audio {
namespace {

struct OtherName {
    std::string_view extension;  // as libsndfile gives it
    std::string_view other;
};

constexpr OtherName kOtherNames[] = {
    {"aiff", "aif"}, {"oga", "ogg"}, {"m1a", "mp3"}, {"iff", "svx"}};

}  // namespace

std::vector<std::string> AudioFileExtensions() {
    std::vector<std::string> extensions;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The command reads an index from format and writes the format code back into the same
        // field.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW || info.extension == nullptr) {
            continue;
        }
        const std::string_view extension = info.extension;
        extensions.emplace_back(extension);
        for (const OtherName& name : kOtherNames) {
            if (name.extension == extension) extensions.emplace_back(name.other);
        }
    }
    // unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

}  // namespace audio
