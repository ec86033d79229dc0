# selfupdate_signing: publisher keys, release signatures and file digests, and which files belong
# to one installation rather than to a release. No Qt. Ed25519 lives in nettle's public-key
# library.
pkg_check_modules(HOGWEED REQUIRED IMPORTED_TARGET hogweed)
add_library(selfupdate_signing STATIC
    ${CMAKE_CURRENT_LIST_DIR}/InstallationFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReleaseSignature.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReleaseVerification.cpp)
target_link_libraries(selfupdate_signing PUBLIC tessalune_text tessalune_ini PRIVATE settingsstore tessalune_placing PkgConfig::HOGWEED PkgConfig::NETTLE)
