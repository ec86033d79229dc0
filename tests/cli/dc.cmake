# tessalune-dc driven as users drive it: the real executable, its arguments, standard
# input, output and exit status. Debian's python3 (python3-stdnum) runs the script.
foreach(suite Calc Usage CheckArguments CheckStandardInput)
    add_test(NAME tessalune_dc.${suite}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/dc/test_dc.py
                     $<TARGET_FILE:tessalune-dc> ${suite})
endforeach()

# check-file on real files: CSV in every separator and encoding, XLSX and ODS made at test time
# by Debian's python3-openpyxl and python3-odf, hostile files; copies read back with the same.
foreach(suite CsvFiles Workbooks HostileFiles Usage)
    add_test(NAME tessalune_dc.check_file.${suite}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/dc/test_check_file.py
                     $<TARGET_FILE:tessalune-dc> ${suite})
endforeach()
