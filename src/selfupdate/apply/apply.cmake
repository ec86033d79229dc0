# selfupdate_apply: placing downloaded files (moves, LZ expansion, cabinet and ZIP extraction)
# and the hand-over to the companion updater. QtCore only: the companion updater links it too.
# libmspack and libzip are found with libcurl in transport/network.cmake.

set(_apply ${CMAKE_CURRENT_LIST_DIR})
add_library(selfupdate_apply STATIC
    ${_apply}/ContainedPath.cpp
    ${_apply}/FolderAccess.cpp
    ${_apply}/HandOver.cpp
    ${_apply}/KeptFiles.cpp
    ${_apply}/PostDownload.cpp
    ${_apply}/StagedFile.cpp
    ${_apply}/UpdateFolder.cpp
)
target_link_libraries(selfupdate_apply
    PUBLIC selfupdate_core tessalune_placing Qt6::Core
    INTERFACE "$<IF:${TESSALUNE_NETWORK_FROM_MODULE},selfupdate_network_loader,selfupdate_archives>")

# The extractors with their libraries; the windowed program has them from its network module.
add_library(selfupdate_archives STATIC ${_apply}/Cabinet.cpp ${_apply}/LzFile.cpp
                                       ${_apply}/ZipArchive.cpp)
target_link_libraries(selfupdate_archives
    PUBLIC selfupdate_apply Qt6::Core PRIVATE PkgConfig::MSPACK PkgConfig::LIBZIP)
