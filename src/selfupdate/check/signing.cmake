# selfupdate_signing: publisher keys, release signatures and file digests. No Qt. Ed25519 lives
# in nettle's public-key library.
pkg_check_modules(HOGWEED REQUIRED IMPORTED_TARGET hogweed)
add_library(selfupdate_signing STATIC
    ${CMAKE_CURRENT_LIST_DIR}/KeyFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReleaseSignature.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReleaseVerification.cpp)
target_link_libraries(selfupdate_signing PUBLIC tessalune_text tessalune_ini PRIVATE PkgConfig::HOGWEED PkgConfig::NETTLE)
