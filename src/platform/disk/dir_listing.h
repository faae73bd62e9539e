// Writes DIR.DIR, the directory listing in the classic layout that the file
// chooser reads: headings, then one line per file with the base name in
// characters 1-8, a blank, and the extension in characters 10-12. Written in
// process; no command shell is run.
#pragma once

#include <string>

#include "platform/disk/files.h"

namespace keylark {

inline constexpr const char* kDirListingName = "DIR.DIR";

// The listing text for the files whose extension is `extension` (e.g. "MOR").
// Names that do not fit the 8.3 layout are left out: they could not be read
// back from their columns.
std::string MakeDirListing(const FileSystem& files, const std::string& extension);
void WriteDirListing(FileSystem& files, const std::string& extension);

}  // namespace keylark
