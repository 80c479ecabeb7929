#pragma once
// Shared set-up of the fuzz targets: a private resource folder for inputs that readers take
// as files, a backend that decodes no real pictures (any file starting "img" is a 16 x 16
// picture), and logging silenced so that each input runs quickly. Single-threaded.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: the backend, the resource folder, the quiet log.
void init();
// The private resource folder (the file utilities' only search path).
const std::string& folder();
// Writes `size` bytes to folder()/name.
void writeFile(const std::string& name, const uint8_t* data, std::size_t size);
// Removes everything in folder() but the fixed picture files.
void clearFolder();
// After each input: drops assertion messages and autoreleased objects.
void endInput();

}  // namespace fuzz
