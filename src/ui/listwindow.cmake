# The list checker window: lists of identifiers opened, dropped or pasted, checked on a worker
# thread, shown through a table model, exported and printed (Qt Print Support).
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
set(_lw ${CMAKE_CURRENT_LIST_DIR}/lists)
add_library(tessalune_listwindow STATIC
    ${_lw}/ListCheckModel.cpp
    ${_lw}/ListCheckWindow.cpp
    ${_lw}/ListReport.cpp)
set_target_properties(tessalune_listwindow PROPERTIES AUTOMOC ON)
target_link_libraries(tessalune_listwindow PUBLIC tessalune_lists Qt6::Widgets Qt6::PrintSupport)

# The same window as a module for the program, opened on the first "Verificar lista..."
# (ListCheckModule.h): the program's start maps neither the workbook libraries nor print support.
add_library(tessalune_listcheck MODULE ${_lw}/ListCheckModule.cpp)
set_target_properties(tessalune_listcheck PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/bin CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(tessalune_listcheck PRIVATE tessalune_listwindow)
# Linked into the module, so built position-independent.
set_target_properties(tessalune_listwindow tessalune_lists checkdigit tessalune_text PROPERTIES
                      POSITION_INDEPENDENT_CODE ON)
