# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -P EmbedBytes.cmake
# Writes the bytes of INPUT as the C arrays kUpdaterCabinetBytes / kUpdaterCabinetSize.
file(READ ${INPUT} _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _size "${_digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " _bytes "${_bytes}")
file(WRITE ${OUTPUT}.new
    "// Generated from the updater cabinet at build time; do not edit.\n"
    "extern const unsigned char kUpdaterCabinetBytes[];\n"
    "extern const unsigned long kUpdaterCabinetSize;\n"
    "const unsigned char kUpdaterCabinetBytes[] = {\n    ${_bytes}\n};\n"
    "const unsigned long kUpdaterCabinetSize = ${_size}ul;\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
