// The temporary files a save writes before it replaces the file: one that a
// kill cut short stays behind, and the next start removes it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace keylark {

// A save writes "NAME.tmp~" beside NAME and renames it over NAME.
inline constexpr std::string_view kSaveTempSuffix = ".tmp~";

// Whether `fileName` has the shape of such a file: a name of up to eight
// characters and an extension of up to three, then the suffix.
bool IsSaveLeftoverName(std::string_view fileName);

// Whether `fileName` has the shape of the temporary file a sound file is
// rendered into: "NAME.XXXXXX.tmp~", six letters or digits that make the name
// unique, beside the sound file NAME.
bool IsSoundLeftoverName(std::string_view fileName);

// Removes the leftovers of both kinds from `folder`: plain files of that shape last written
// longer than `settled` ago (a younger one may be a save under way in another
// copy of the program). Failures are ignored: the files are only clutter.
void RemoveSaveLeftovers(const std::filesystem::path& folder,
                         std::chrono::seconds settled = std::chrono::seconds(60));

}  // namespace keylark
