// Writes the sample data set into a folder: the body "0.xml" and the skin
// images "circle.png" (a 50 x 50 white disc) and "rect.png" (100 x 50,
// white). The same bytes on every run.
#pragma once

#include <string>
#include <vector>

namespace bodysample {

// False with a reason when a file cannot be written.
bool writeSampleData(const std::string& folder, std::string* error);
// The taser's one-frame lightning sheets the data set holds: each name's
// ".plist" and ".png".
const std::vector<std::string>& lightningSheets();

}  // namespace bodysample
