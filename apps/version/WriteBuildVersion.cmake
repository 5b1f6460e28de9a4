# cmake -DOUT=<header> -DVERSION=<x.y.z> -DSOURCE=<repository> -P WriteBuildVersion.cmake
execute_process(COMMAND git -C "${SOURCE}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR commit STREQUAL "")
    set(commit "unknown commit")
else()
    execute_process(COMMAND git -C "${SOURCE}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes ERROR_QUIET)
    if(NOT changes STREQUAL "")
        string(APPEND commit " with local changes")
    endif()
endif()
file(CONFIGURE OUTPUT "${OUT}" CONTENT "#pragma once

namespace apps {
// Written by the build; printed by --version.
inline constexpr const char* BuildVersion = \"${VERSION} (${commit})\";
}  // namespace apps
" @ONLY)
