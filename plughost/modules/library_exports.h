// The names that a library of this platform exports for other modules, read from its file
// (an ELF shared library's dynamic symbols, a Windows DLL's export table); one file per format.
#ifndef LIBRARY_EXPORTS_H
#define LIBRARY_EXPORTS_H

#include <string>
#include <vector>

// The exported names; on a file that is no library of this platform, `failure` says why and
// the list is empty.
std::vector<std::string> exported_symbols(const std::string &path, std::string &failure);

#endif
