/*
 * Picks the content folder by looking beside the running executable first.
 */
#include "apps/common/ContentLocation.h"

#include <system_error>

namespace apps {

std::filesystem::path DefaultContentDir(const std::filesystem::path& sourceContent) {
    std::error_code error;
    // Where this link cannot be read, the error leads to sourceContent.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            program.parent_path().parent_path() / "share/socialgame/content";
        // The error_code form turns a failed lookup into false.
        if (std::filesystem::is_directory(installed, error)) {
            return installed;
        }
    }
    return sourceContent;
}

}  // namespace apps
