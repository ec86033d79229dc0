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
