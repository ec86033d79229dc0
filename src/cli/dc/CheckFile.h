// "tessalune-dc check-file": a list in a CSV or text file or an XLSX or ODS workbook, checked
// column by column; the rows with a problem on standard output, or an annotated copy.
#pragma once

namespace dc {

// argv[1] is "check-file". Returns the exit status: 0 every checked value valid, 1 some not,
// 2 a usage error or a file that cannot be read or written.
int RunCheckFile(int argc, char** argv);

} // namespace dc
