# selfupdate_apply: placing downloaded files (moves, LZ expansion, cabinet and ZIP extraction)
# and the hand-over to the companion updater. QtCore only: the companion updater links it too.
pkg_check_modules(MSPACK REQUIRED IMPORTED_TARGET GLOBAL libmspack)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)

set(_apply ${CMAKE_CURRENT_LIST_DIR})
add_library(selfupdate_apply STATIC
    ${_apply}/Cabinet.cpp
    ${_apply}/ContainedPath.cpp
    ${_apply}/FolderAccess.cpp
    ${_apply}/HandOver.cpp
    ${_apply}/KeptFiles.cpp
    ${_apply}/LzFile.cpp
    ${_apply}/PostDownload.cpp
    ${_apply}/StagedFile.cpp
    ${_apply}/UpdateFolder.cpp
    ${_apply}/ZipArchive.cpp
)
target_link_libraries(selfupdate_apply
    PUBLIC selfupdate_core Qt6::Core
    PRIVATE settingsstore PkgConfig::MSPACK PkgConfig::LIBZIP)
