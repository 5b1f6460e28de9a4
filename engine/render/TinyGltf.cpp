// The glTF parser's implementation, compiled here once. Files may name no outside file (no file
// system callbacks), and pictures are decoded by our own bounded loader, not the parser's.
// TINYGLTF_NO_FS and the two TINYGLTF_NO_STB_* switches come from the build, so every file that
// includes the header sees the same classes.

// The header writes files with streams even without file system callbacks, and does not include them.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
