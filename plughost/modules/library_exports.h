// The names that a library exports for other modules, read from its file: an ELF shared
// library's dynamic symbols or a Windows DLL's export table, on any platform.
#ifndef LIBRARY_EXPORTS_H
#define LIBRARY_EXPORTS_H

#include <string>
#include <vector>

// The exported names (an entry exported by ordinal alone as "#ORDINAL"); on a file that is no
// library, `failure` says why and the list is empty.
std::vector<std::string> exported_symbols(const std::string &path, std::string &failure);

#endif
