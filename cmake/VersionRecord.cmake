# tessalune_add_version_record(<target> [VERSION a.b.c.d])
#
# Embeds a fixed version record in the executable <target>, which the version reader finds
# in the file itself. The default version is the project's major.minor.patch with the
# build number TESSALUNE_BUILD.
include_guard(GLOBAL)

function(tessalune_add_version_record target)
    cmake_parse_arguments(PARSE_ARGV 1 _arg "" "VERSION" "")
    if(_arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tessalune_add_version_record: unexpected ${_arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "tessalune_add_version_record: no target ${target}")
    endif()
    if(_arg_VERSION)
        set(_version ${_arg_VERSION})
    else()
        set(_version
            "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${TESSALUNE_BUILD}")
    endif()
    if(NOT _version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
        message(FATAL_ERROR "tessalune_add_version_record: version '${_version}' is not a.b.c.d")
    endif()
    set(_parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    foreach(_part IN LISTS _parts)
        if(_part GREATER 65535)
            message(FATAL_ERROR "tessalune_add_version_record: '${_version}' has a part above 65535")
        endif()
    endforeach()
    list(GET _parts 0 _major)
    list(GET _parts 1 _minor)
    list(GET _parts 2 _release)
    list(GET _parts 3 _build)
    # Leading zeros would make the numbers octal in C++.
    math(EXPR _major "${_major}")
    math(EXPR _minor "${_minor}")
    math(EXPR _release "${_release}")
    math(EXPR _build "${_build}")

    # The function is called from other folders: paths are relative to this file.
    set(_generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionRecord.cpp.in ${_generated} @ONLY)
    target_sources(${target} PRIVATE ${_generated})
endfunction()
