# The release archive: `cmake --install` and CPack put one folder, tessalune/, holding the
# program, its companions, the manual pages and the desktop files. The folder runs wherever it
# is unpacked: our libraries are static, the rest comes from Debian, and no run path points
# anywhere. The program keeps its settings in this folder and its updates replace files in it.
include_guard(GLOBAL)

set(TESSALUNE_RELEASE_VERSION "${PROJECT_VERSION}.${TESSALUNE_BUILD}")
set(TESSALUNE_APP_ID "pt.tessalune.Tessalune")
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" _tessalune_platform)
set(TESSALUNE_ARCHIVE_NAME "tessalune-${TESSALUNE_RELEASE_VERSION}-${_tessalune_platform}")
set(_folder tessalune)
# Installing and packaging take the executables as built; scripts/release.sh builds just the
# ones the archive holds instead of every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The screenshot is served beside the update control file (scripts/release.sh puts it there).
if(NOT DEFINED TESSALUNE_UPDATE_URL)
    set(TESSALUNE_UPDATE_URL "http://127.0.0.1:8080/wuTestWU/TestWU.INF")
endif()
string(FIND "${TESSALUNE_UPDATE_URL}" "/" _last_slash REVERSE)
math(EXPR _base_length "${_last_slash} + 1")
string(SUBSTRING "${TESSALUNE_UPDATE_URL}" 0 ${_base_length} TESSALUNE_RELEASE_BASEURL)
set(TESSALUNE_SCREENSHOT_URL "${TESSALUNE_RELEASE_BASEURL}screenshot-bi.png")
string(TIMESTAMP TESSALUNE_RELEASE_DATE "%Y-%m-%d" UTC)

# tessalune-update-check: the program's start-up update check, which it starts beside its window.
set(_executables tessalune tessalune-update-check tessalune-dc tessalune-update)
# The companion updater replaces the program's files after it ends; it lives beside them.
if(TARGET upd)
    list(APPEND _executables upd)
endif()
# tessalune-release-files: what scripts/release.sh builds before packaging.
add_custom_target(tessalune-release-files)
foreach(_executable IN LISTS _executables)
    if(TARGET ${_executable})
        set_target_properties(${_executable} PROPERTIES INSTALL_RPATH "")
        install(TARGETS ${_executable} RUNTIME DESTINATION ${_folder})
        add_dependencies(tessalune-release-files ${_executable})
    endif()
endforeach()

# The program's network module, opened on its first transfer (selfupdate/transport/NetworkModule.h).
install(TARGETS tessalune_network LIBRARY DESTINATION ${_folder})
# The list checker, opened on the first "Verificar lista..." (ui/lists/ListCheckModule.h).
install(TARGETS tessalune_listcheck LIBRARY DESTINATION ${_folder})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/tessalune-desktop.sh DESTINATION ${_folder})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/README.md DESTINATION ${_folder})
# In man/man1 beside the executables: man finds the pages once the folder is on PATH.
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/tessalune-dc.1 ${CMAKE_SOURCE_DIR}/docs/man/tessalune-update.1
        DESTINATION ${_folder}/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tessalune.png
        DESTINATION ${_folder}/share/icons RENAME ${TESSALUNE_APP_ID}-32x32.png)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tessalune-128.png
        DESTINATION ${_folder}/share/icons RENAME ${TESSALUNE_APP_ID}-128x128.png)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tessalune.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TESSALUNE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TESSALUNE_APP_ID}.metainfo.xml
        DESTINATION ${_folder}/share/metainfo)

# Every archive carries the publisher's public key beside its programs (tessalune-update.pub),
# so they refuse unsigned, altered and older releases. The key is read when the archive is made:
# from TESSALUNE_RELEASE_PUBLIC_KEY in the environment (scripts/release.sh sets it from the key
# it signs with), else from the key the programs are built with (TESSALUNE_UPDATE_PUBLIC_KEY).
# Making an archive without a key needs TESSALUNE_UNSIGNED_RELEASE: ON in the build
# configuration, or 1 in the environment; its programs accept unsigned releases.
option(TESSALUNE_UNSIGNED_RELEASE
       "Allow release archives without the publisher's public key (their programs accept unsigned releases)"
       OFF)
set(_key_name tessalune-update.pub)
install(CODE "
set(_key \"\$ENV{TESSALUNE_RELEASE_PUBLIC_KEY}\")
if(_key STREQUAL \"\")
    set(_key \"${TESSALUNE_UPDATE_PUBLIC_KEY}\")
endif()
string(STRIP \"\${_key}\" _key)
string(LENGTH \"\${_key}\" _length)
if(NOT _key STREQUAL \"\" AND (_length LESS 44 OR NOT _key MATCHES \"^[A-Za-z0-9+/=, ]+\$\"))
    message(FATAL_ERROR \"'\${_key}' is not a public key (base64, comma-separated)\")
elseif(NOT _key STREQUAL \"\")
    set(_written \"${CMAKE_BINARY_DIR}/packaging/${_key_name}\")
    file(WRITE \"\${_written}\" \"\${_key}\\n\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${_folder}\" TYPE FILE
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \"\${_written}\")
elseif(${TESSALUNE_UNSIGNED_RELEASE} OR \"\$ENV{TESSALUNE_UNSIGNED_RELEASE}\" STREQUAL \"1\")
    message(STATUS \"Release archive without a public key: its programs accept unsigned releases\")
else()
    message(FATAL_ERROR \"A release archive carries the publisher's public key: make it with scripts/release.sh --sign KEYFILE, or set TESSALUNE_RELEASE_PUBLIC_KEY (the output of tessalune-update publickey KEYFILE). An archive whose programs accept unsigned releases needs TESSALUNE_UNSIGNED_RELEASE=1.\")
endif()
")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME tessalune)
set(CPACK_PACKAGE_VENDOR Tessalune)
set(CPACK_PACKAGE_VERSION ${TESSALUNE_RELEASE_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${TESSALUNE_ARCHIVE_NAME})
# The install rules already put everything in tessalune/: the archive holds that one folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# No debugging sections, so no paths of the build machine in what we ship.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
