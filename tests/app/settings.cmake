# Tests of the settings store, its cipher and the version record.
add_executable(settings_store_tests
    ${CMAKE_CURRENT_LIST_DIR}/CryptFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsDCTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFilesTest.cpp)
target_link_libraries(settings_store_tests PRIVATE settingsstore GTest::gtest_main)
gtest_discover_tests(settings_store_tests DISCOVERY_TIMEOUT 60)

# Probes: executables that print their own version; one without a record.
add_executable(version_probe_stamped ${CMAKE_CURRENT_LIST_DIR}/VersionProbe.cpp)
target_link_libraries(version_probe_stamped PRIVATE versionrecord)
tessalune_add_version_record(version_probe_stamped VERSION 2.10.3.1400)

add_executable(version_probe_default ${CMAKE_CURRENT_LIST_DIR}/VersionProbe.cpp)
target_link_libraries(version_probe_default PRIVATE versionrecord)
tessalune_add_version_record(version_probe_default)

add_executable(version_probe_plain ${CMAKE_CURRENT_LIST_DIR}/VersionProbe.cpp)
target_link_libraries(version_probe_plain PRIVATE versionrecord)

math(EXPR _default_ms "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}"
     OUTPUT_FORMAT HEXADECIMAL)
math(EXPR _default_ls "(${PROJECT_VERSION_PATCH} << 16) | ${TESSALUNE_BUILD}"
     OUTPUT_FORMAT HEXADECIMAL)

add_executable(version_record_tests ${CMAKE_CURRENT_LIST_DIR}/VersionRecordTest.cpp)
target_link_libraries(version_record_tests PRIVATE versionrecord GTest::gtest_main)
target_compile_definitions(version_record_tests PRIVATE
    TESSALUNE_PROBE_STAMPED="$<TARGET_FILE:version_probe_stamped>"
    TESSALUNE_PROBE_DEFAULT="$<TARGET_FILE:version_probe_default>"
    TESSALUNE_PROBE_PLAIN="$<TARGET_FILE:version_probe_plain>"
    TESSALUNE_DEFAULT_VERSION_MS=${_default_ms}u
    TESSALUNE_DEFAULT_VERSION_LS=${_default_ls}u)
add_dependencies(version_record_tests
    version_probe_stamped version_probe_default version_probe_plain)
gtest_discover_tests(version_record_tests DISCOVERY_TIMEOUT 60)

# libFuzzer targets of the hostile-input readers: clang only, -DTESSALUNE_FUZZ=ON. They
# compile the readers' sources themselves, so that only they carry the instrumentation and
# every other executable linking the libraries builds as usual.
if(TESSALUNE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_fuzz_version_reader_library versionrecord)
    set(_fuzz_settings_ini_library settingsstore)
    foreach(_fuzz fuzz_version_reader fuzz_settings_ini)
        get_target_property(_sources ${_${_fuzz}_library} SOURCES)
        add_executable(${_fuzz} ${CMAKE_CURRENT_LIST_DIR}/fuzz/${_fuzz}.cpp ${_sources})
        target_include_directories(${_fuzz} PRIVATE
            $<TARGET_PROPERTY:${_${_fuzz}_library},INTERFACE_INCLUDE_DIRECTORIES>)
        target_link_libraries(${_fuzz} PRIVATE
            $<TARGET_PROPERTY:${_${_fuzz}_library},LINK_LIBRARIES>)
        target_compile_options(${_fuzz} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${_fuzz} PRIVATE -fsanitize=fuzzer,address,undefined)
    endforeach()
endif()
