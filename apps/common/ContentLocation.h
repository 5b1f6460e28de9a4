#pragma once

#include <filesystem>

namespace apps {

// The authored content beside the running program: <prefix>/share/socialgame/content for a program
// installed as <prefix>/bin/<name>, wherever the prefix was moved; in a build tree, `sourceContent`
// (the repository's own folder). --content overrides both.
std::filesystem::path DefaultContentDir(const std::filesystem::path& sourceContent);

}  // namespace apps
