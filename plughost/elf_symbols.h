// The symbols that an ELF shared library defines for other modules.
#ifndef ELF_SYMBOLS_H
#define ELF_SYMBOLS_H

#include <string>
#include <vector>

// The names of the global and weak symbols in the dynamic symbol table that the library itself
// defines; on a file that is no ELF shared library, `failure` says why and the list is empty.
std::vector<std::string> exported_symbols(const std::string &path, std::string &failure);

#endif
