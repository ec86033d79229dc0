# The settings store with its cipher, and the version record with its reader.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET GLOBAL nettle)

add_library(settingsstore STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CryptFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplacingFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsDC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFiles.cpp)
target_include_directories(settingsstore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(settingsstore PRIVATE PkgConfig::NETTLE)

add_library(versionrecord STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FileBytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PeVersionResource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionRecord.cpp)
target_include_directories(versionrecord PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# Lets every later area call tessalune_add_version_record(<executable>).
include(VersionRecord)

