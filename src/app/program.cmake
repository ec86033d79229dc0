# The program entry: start-up and shutdown (tessalune_startup) and the executable.
add_library(tessalune_startup STATIC ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp)
target_include_directories(tessalune_startup PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tessalune_startup PUBLIC tessalune_ui settingsstore Qt6::Widgets)

add_executable(tessalune WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tessalune PRIVATE tessalune_startup)
if(COMMAND tessalune_add_version_record)
    tessalune_add_version_record(tessalune)
endif()
