#pragma once
// The folder of the resources searched first (another language's pictures, named as the usual
// ones), switched with the caches kept honest.
#include <string>

namespace s2d {

// Makes `folder` the variant folder of the file utilities (empty: none) and forgets, in the
// texture, sprite-frame and animation caches, everything read from a file that the old or the
// new folder holds its own copy of. What is on screen keeps its pictures; what is loaded next
// comes from the new folder. Main thread.
void setResourceVariant(const std::string& folder);

}  // namespace s2d
