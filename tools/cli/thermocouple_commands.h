#pragma once
// qelvo-cli emf and temp: "TYPE VALUE..." or "TYPE -" (the values on standard input, one or
// more a line, separated by white space), TYPE one of K R J S T B in either case, every
// value a decimal number. One line per value, the result by "%.6f" or "error S: MESSAGE"
// on a range error; exit 2, printing nothing on standard output, when the arguments are
// wrong. This part loads no Qt library: qelvo-cli runs it before anything else is loaded.

namespace qelvo::cli {

// `words` are the arguments after the command's name.
int RunEmf(int count, const char* const* words);
int RunTemp(int count, const char* const* words);

}  // namespace qelvo::cli
